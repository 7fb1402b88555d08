#pragma once
// The 32 easing curves in their fixed order. The order is stored in host
// projects as the option index of the easing choices, so it never changes.

#include <cstdint>

namespace ot {

enum class Easing : std::int32_t {
    Linear = 0,
    Ease,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
};

inline constexpr int easingCount = 32;

// Display names, indexed by the curve's value; English in every language.
extern const char* const easingNames[easingCount];

// The display name; "Linear" for 0 and for every value outside 1..31. Never null.
const char* easingName(Easing easing);

} // namespace ot
