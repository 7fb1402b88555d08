/*
 * Gives each easing curve a display name, indexed by the Easing value. Entry 0 is the fallback
 * name for any value outside the table.
 */
#include "ot/easing.hpp"

namespace ot {

const char* const easingNames[easingCount] = {
    "Linear",           "Ease",              "Ease In Sine",      "Ease Out Sine",     "Ease In Out Sine",
    "Ease In Quad",     "Ease Out Quad",     "Ease In Out Quad",  "Ease In Cubic",     "Ease Out Cubic",
    "Ease In Out Cubic", "Ease In Quart",    "Ease Out Quart",    "Ease In Out Quart", "Ease In Quint",
    "Ease Out Quint",   "Ease In Out Quint", "Ease In Expo",      "Ease Out Expo",     "Ease In Out Expo",
    "Ease In Circ",     "Ease Out Circ",     "Ease In Out Circ",  "Ease In Back",      "Ease Out Back",
    "Ease In Out Back", "Ease In Bounce",    "Ease Out Bounce",   "Ease In Out Bounce", "Ease In Elastic",
    "Ease Out Elastic", "Ease In Out Elastic",
};
// Ties the enum's last value to the table's size, so that adding a curve without a name fails to
// compile.
static_assert(static_cast<int>(Easing::EaseInOutElastic) == easingCount - 1, "one name per curve");

const char* easingName(Easing easing) {
    const auto value = static_cast<std::int32_t>(easing);
    // Values below 1, and those past the table, get the Linear name, matching applyEasing's
    // fallback to linear.
    if (value < 1 || value >= easingCount) {
        return easingNames[0];
    }
    return easingNames[value];
}

} // namespace ot
