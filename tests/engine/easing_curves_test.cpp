/*
 * Checks applyEasing on every curve number from 0 to easingCount − 1 and on numbers outside that
 * range, then applyCubicBezier, which takes the progress t followed by the control points x1, y1,
 * x2, y2. The easing tests pin each curve's ends, the clamping of progress, the fallback to
 * linear, one known value per curve, and the mirror symmetry inside each In, Out and In Out trio.
 * The Bézier tests pin known values, the identity on the diagonal, the fallback for bad controls,
 * and overshoot in y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ot/easing.hpp"

namespace {

using ot::Easing;

// The cast lets the loops walk the curves by number and also pass numbers that belong to no curve.
Easing curve(int value) { return static_cast<Easing>(value); }

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(EasingCurves, EveryCurveStartsAtZeroAndEndsAtOneAndClampsProgress) {
    for (int value = 0; value < ot::easingCount; ++value) {
        SCOPED_TRACE(ot::easingName(curve(value)));
        EXPECT_NEAR(ot::applyEasing(curve(value), 0.0), 0.0, 1e-12);
        EXPECT_NEAR(ot::applyEasing(curve(value), 1.0), 1.0, 1e-12);
        // Progress is clamped first, so −0.5, NaN and 7.0 must give exactly the same values as 0
        // and 1.
        EXPECT_EQ(ot::applyEasing(curve(value), -0.5), ot::applyEasing(curve(value), 0.0));
        EXPECT_EQ(ot::applyEasing(curve(value), kNaN), ot::applyEasing(curve(value), 0.0));
        EXPECT_EQ(ot::applyEasing(curve(value), 7.0), ot::applyEasing(curve(value), 1.0));
    }
}

TEST(EasingCurves, ValuesOutsideTheFamilyActAsLinear) {
    // 32 is one past the last curve in KnownValues' table; the others probe negative and extreme
    // numbers.
    for (int value : {32, -1, 1000, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(value);
        // The linear fallback still clamps: 0.37 comes back unchanged, while 1.5 becomes 1.
        EXPECT_EQ(ot::applyEasing(curve(value), 0.37), 0.37);
        EXPECT_EQ(ot::applyEasing(curve(value), 1.5), 1.0);
        EXPECT_STREQ(ot::easingName(curve(value)), "Linear");
    }
    EXPECT_STREQ(ot::easingName(Easing::EaseInOutCubic), "Ease In Out Cubic");
    EXPECT_STREQ(ot::easingName(Easing::EaseInOutElastic), "Ease In Out Elastic");
}

TEST(EasingCurves, KnownValues) {
    struct Case {
        Easing easing;
        double t;
        double expected;
        double tolerance;
    };
    // Each tolerance follows the digits given. Exact binary fractions such as 0.5³ = 0.125 get
    // 1e-15. Values rounded to ten or five digits get looser bounds.
    const Case cases[] = {
        {Easing::Linear, 0.3, 0.3, 1e-15},
        {Easing::Ease, 0.5, 0.80240, 1e-5},
        {Easing::EaseInSine, 0.5, 0.2928932188, 1e-9},
        {Easing::EaseOutSine, 0.5, 0.7071067812, 1e-9},
        {Easing::EaseInOutSine, 0.25, 0.1464466094, 1e-9},
        {Easing::EaseInQuad, 0.5, 0.25, 1e-15},
        {Easing::EaseOutQuad, 0.5, 0.75, 1e-15},
        {Easing::EaseInOutQuad, 0.25, 0.125, 1e-15},
        {Easing::EaseInCubic, 0.5, 0.125, 1e-15},
        {Easing::EaseOutCubic, 0.5, 0.875, 1e-15},
        {Easing::EaseInOutCubic, 0.75, 0.9375, 1e-15},
        {Easing::EaseInQuart, 0.5, 0.0625, 1e-15},
        {Easing::EaseOutQuart, 0.5, 0.9375, 1e-15},
        {Easing::EaseInOutQuart, 0.25, 0.03125, 1e-15},
        {Easing::EaseInQuint, 0.5, 0.03125, 1e-15},
        {Easing::EaseOutQuint, 0.5, 0.96875, 1e-15},
        {Easing::EaseInOutQuint, 0.75, 0.984375, 1e-15},
        {Easing::EaseInExpo, 0.5, 0.03125, 1e-15},
        {Easing::EaseOutExpo, 0.5, 0.96875, 1e-15},
        {Easing::EaseInOutExpo, 0.25, 0.015625, 1e-15},
        {Easing::EaseInCirc, 0.5, 0.1339745962, 1e-9},
        {Easing::EaseOutCirc, 0.5, 0.8660254038, 1e-9},
        {Easing::EaseInOutCirc, 0.25, 0.0669872981, 1e-9},
        {Easing::EaseInBack, 0.3, -0.0802, 1e-4},
        {Easing::EaseOutBack, 0.7, 1.0802, 1e-4},
        {Easing::EaseInOutBack, 0.25, -0.0996818438, 1e-9},
        {Easing::EaseInBounce, 0.5, 0.234375, 1e-12},
        {Easing::EaseOutBounce, 0.5, 0.765625, 1e-12},
        {Easing::EaseInOutBounce, 0.25, 0.1171875, 1e-12},
        {Easing::EaseInElastic, 0.9, -0.25, 1e-12},
        {Easing::EaseOutElastic, 0.1, 1.25, 1e-12},
        {Easing::EaseInOutElastic, 0.5, 0.5, 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ot::easingName(c.easing)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(ot::applyEasing(c.easing, c.t), c.expected, c.tolerance);
    }
}

TEST(EasingCurves, InAndOutMirrorEachOtherAndInOutIsPointSymmetric) {
    // For each family: value of "In", "Out", "In Out".
    const int firstIn[] = {2, 5, 8, 11, 14, 17, 20, 23, 26, 29};
    for (int in : firstIn) {
        SCOPED_TRACE(ot::easingName(curve(in)));
        for (double t = 0.05; t < 1.0; t += 0.1) {
            // In(t) = 1 − Out(1 − t). For Quad: In(0.5) = 0.25 and Out(0.5) = 0.75, so 1 − 0.75 =
            // 0.25.
            EXPECT_NEAR(ot::applyEasing(curve(in), t), 1.0 - ot::applyEasing(curve(in + 1), 1.0 - t), 1e-12);
            // An In Out curve is point-symmetric about (0.5, 0.5), which forces InOut(0.5) = 0.5.
            EXPECT_NEAR(ot::applyEasing(curve(in + 2), t), 1.0 - ot::applyEasing(curve(in + 2), 1.0 - t), 1e-12);
        }
    }
}

TEST(CubicBezier, KnownValues) {
    // The controls (0.42, 0, 0.58, 1) are symmetric, so the curve passes through (0.5, 0.5).
    EXPECT_NEAR(ot::applyCubicBezier(0.5, 0.42, 0.0, 0.58, 1.0), 0.5, 1e-12);
    EXPECT_NEAR(ot::applyCubicBezier(0.25, 0.42, 0.0, 0.58, 1.0), 0.12916, 1e-5);
    EXPECT_NEAR(ot::applyCubicBezier(0.5, 0.0, 0.0, 0.0, 1.0), 0.88988, 1e-5);  // cube-root path
    // x1 = x2 = 1: X(s) = 1 - (1 - s)^3, so s = 1 - cbrt(1 - t) = 0.5 at t = 0.875.
    const double y = ot::applyCubicBezier(0.875, 1.0, 0.0, 1.0, 1.0);
    // With y1 = 0 and y2 = 1, Y(s) = 3(1 − s)s² + s³, and at s = 0.5 that is 0.375 + 0.125 = 0.5.
    EXPECT_NEAR(y, 3 * 0.25 * 0.5 * 1.0 + 0.125, 1e-12);
}

TEST(CubicBezier, ControlsOnTheDiagonalGiveTheProgressBack) {
    const double controls[][2] = {{0.1, 0.9}, {0.42, 0.58}, {0.0, 1.0}, {1.0, 0.0}, {0.3, 0.3}, {0.99, 0.01}};
    for (const auto& c : controls) {
        for (double t = 0.01; t < 1.0; t += 0.07) {
            SCOPED_TRACE(testing::Message() << c[0] << ", " << c[1] << " at " << t);
            // Controls on the diagonal make X(s) and Y(s) the same polynomial, so whatever s
            // solves X = t also gives Y = t.
            EXPECT_NEAR(ot::applyCubicBezier(t, c[0], c[0], c[1], c[1]), t, 1e-12);
        }
    }
}

TEST(CubicBezier, InvalidControlsAndEndsReturnTheClampedProgress) {
    // An x control outside 0 … 1 is rejected here, as a NaN x1 and an infinite y1 are below. y
    // controls may leave 0 … 1 but must be finite.
    EXPECT_EQ(ot::applyCubicBezier(0.3, 1.2, 0.0, 0.58, 1.0), 0.3);
    EXPECT_EQ(ot::applyCubicBezier(0.3, 0.42, 0.0, -0.1, 1.0), 0.3);
    EXPECT_EQ(ot::applyCubicBezier(0.3, kNaN, 0.0, 0.58, 1.0), 0.3);
    EXPECT_EQ(ot::applyCubicBezier(0.3, 0.42, std::numeric_limits<double>::infinity(), 0.58, 1.0), 0.3);
    // Even with controls that overshoot in y, the ends and the clamped progress give exactly 0 and
    // 1.
    EXPECT_EQ(ot::applyCubicBezier(0.0, 0.42, -2.0, 0.58, 3.0), 0.0);
    EXPECT_EQ(ot::applyCubicBezier(1.0, 0.42, -2.0, 0.58, 3.0), 1.0);
    EXPECT_EQ(ot::applyCubicBezier(-4.0, 0.42, -2.0, 0.58, 3.0), 0.0);
    EXPECT_EQ(ot::applyCubicBezier(kNaN, 0.42, -2.0, 0.58, 3.0), 0.0);
}

TEST(CubicBezier, ControlsOutsideZeroToOneInYOvershoot) {
    EXPECT_LT(ot::applyCubicBezier(0.1, 0.3, -2.0, 0.7, 1.0), 0.0);
    EXPECT_GT(ot::applyCubicBezier(0.9, 0.3, 0.0, 0.7, 3.0), 1.0);
}

}  // namespace
