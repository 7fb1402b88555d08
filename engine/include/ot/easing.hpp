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

// The eased value of progress t under the curve. t is clamped to 0..1 first (NaN counts as 0);
// the result is not clamped, because the Back and Elastic curves overshoot. Any value outside
// 0..31 acts as Linear.
double applyEasing(Easing easing, double t);

// The timing curve through (0, 0), (x1, y1), (x2, y2), (1, 1) at progress t, read like the CSS
// cubic-bezier(x1, y1, x2, y2); t is clamped like above, y values outside 0..1 overshoot.
// Non-finite controls or x outside 0..1 give the clamped t.
double applyCubicBezier(double t, double x1, double y1, double x2, double y2);

} // namespace ot
