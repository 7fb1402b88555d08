/*
 * Checks easingName against the Easing enumeration: four names at fixed positions, Linear for any
 * value outside it, and a different name for each index below easingCount.
 */
#include "ot/easing.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(EasingNames, FixedOrderAndLinearOutsideTheRange) {
    EXPECT_STREQ(ot::easingName(ot::Easing::Linear), "Linear");
    EXPECT_STREQ(ot::easingName(ot::Easing::Ease), "Ease");
    EXPECT_STREQ(ot::easingName(ot::Easing::EaseInOutCubic), "Ease In Out Cubic");
    EXPECT_STREQ(ot::easingName(ot::Easing::EaseInOutElastic), "Ease In Out Elastic");
    // Values below zero and at or beyond 32 all fall back to Linear.
    for (int outside : {-1, 32, 1000}) {
        SCOPED_TRACE(outside);
        EXPECT_STREQ(ot::easingName(static_cast<ot::Easing>(outside)), "Linear");
    }
    std::set<std::string> distinct;
    for (int i = 0; i < ot::easingCount; ++i) {
        distinct.insert(ot::easingName(static_cast<ot::Easing>(i)));
    }
    EXPECT_EQ(distinct.size(), 32u);
}

} // namespace
