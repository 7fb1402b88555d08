/*
 * Maps an animation's progress t to eased progress. applyEasing first clamps t to 0..1 and then
 * picks one closed-form curve per Easing value. The power, bounce and elastic families share
 * helpers, and their in and in-out forms are built from the out form or from the same power. Both
 * the fixed CSS ease curve and applyCubicBezier find the Bézier parameter s whose x equals t by
 * bisection, then return y at that s.
 */
#include "ot/easing.hpp"

#include <cmath>
#include <numbers>

namespace ot {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBackC1 = 1.70158;
constexpr double kBackC3 = kBackC1 + 1.0;         // 2.70158
constexpr double kBackC2 = kBackC1 * 1.525;       // 2.5949095
constexpr double kElasticC4 = 2.0943951023931953;  // 2 pi / 3
constexpr double kElasticC5 = 1.3962634015954636;  // 2 pi / 4.5

// Every curve below sees t in 0..1: negatives and NaN become 0, anything above 1 becomes 1.
double clampProgress(double t) {
    if (!(t > 0.0)) return 0.0;  // also NaN
    return t > 1.0 ? 1.0 : t;
}

// Four parabola pieces, each scaled by n and raised to a higher floor; for example x = 0.5 falls
// in the second piece, x becomes -0.04545, and the result is 7.5625 × 0.002066 + 0.75 = 0.765625.
double outBounce(double x) {
    constexpr double n = 7.5625;
    if (x < 0.36363636363636365) return n * x * x;
    if (x < 0.7272727272727273) {
        x -= 0.5454545454545454;
        return n * x * x + 0.75;
    }
    if (x < 0.9090909090909091) {
        x -= 0.8181818181818182;
        return n * x * x + 0.9375;
    }
    x -= 0.9545454545454546;
    return n * x * x + 0.984375;
}

double outElastic(double x) {
    // The ends are pinned, because the formula at x = 1 gives 1 plus a small sine term rather than
    // exactly 1.
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return std::pow(2.0, -10.0 * x) * std::sin((10.0 * x - 0.75) * kElasticC4) + 1.0;
}

// One coordinate of a cubic Bézier whose ends sit at 0 and 1, with control values c1 and c2, at
// parameter s; it serves for x when solving for s and for y when reading the result.
double bezierCoordinate(double s, double c1, double c2) {
    const double r = 1.0 - s;
    return 3.0 * s * r * r * c1 + 3.0 * s * s * r * c2 + s * s * s;
}

// The CSS "ease" curve keeps its own fixed 24-step bisection, started at s = t rather than at the
// midpoint, so its values stay exactly those every saved project was made with.
double cssEase(double t) {
    double s = t;
    double lo = 0.0;
    double hi = 1.0;
    // The first test is at s = t itself, which moves lo or hi to t; from then on each step halves
    // the interval.
    for (int i = 0; i < 24; ++i) {
        if (bezierCoordinate(s, 0.25, 0.25) < t)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2.0;
    }
    return bezierCoordinate(s, 0.1, 1.0);
}

// Repeated multiplication; an exponent of 0 or below gives 1.
double powInt(double base, int exponent) {
    double result = 1.0;
    for (int i = 0; i < exponent; ++i) result *= base;
    return result;
}

// In, out and in-out of the power curves t^n.
double powerIn(double t, int n) { return powInt(t, n); }
double powerOut(double t, int n) { return 1.0 - powInt(1.0 - t, n); }
// Each half is the power curve squeezed into half the range; for n = 3, t = 0.25 gives 4 ×
// 0.015625 = 0.0625 and t = 0.75 gives 1 − 0.125 / 2 = 0.9375.
double powerInOut(double t, int n) {
    if (t < 0.5) return powInt(2.0, n - 1) * powInt(t, n);
    return 1.0 - powInt(2.0 - 2.0 * t, n) / 2.0;
}

}  // namespace

double applyEasing(Easing easing, double t) {
    // Clamping bounds the input only: the Back and Elastic curves still return values outside
    // 0..1.
    t = clampProgress(t);
    switch (easing) {
        case Easing::Linear: return t;
        case Easing::Ease: return cssEase(t);
        case Easing::EaseInSine: return 1.0 - std::cos(t * kPi / 2.0);
        case Easing::EaseOutSine: return std::sin(t * kPi / 2.0);
        case Easing::EaseInOutSine: return -(std::cos(t * kPi) - 1.0) / 2.0;
        case Easing::EaseInQuad: return powerIn(t, 2);
        case Easing::EaseOutQuad: return powerOut(t, 2);
        case Easing::EaseInOutQuad: return powerInOut(t, 2);
        case Easing::EaseInCubic: return powerIn(t, 3);
        case Easing::EaseOutCubic: return powerOut(t, 3);
        case Easing::EaseInOutCubic: return powerInOut(t, 3);
        case Easing::EaseInQuart: return powerIn(t, 4);
        case Easing::EaseOutQuart: return powerOut(t, 4);
        case Easing::EaseInOutQuart: return powerInOut(t, 4);
        case Easing::EaseInQuint: return powerIn(t, 5);
        case Easing::EaseOutQuint: return powerOut(t, 5);
        case Easing::EaseInOutQuint: return powerInOut(t, 5);
        case Easing::EaseInExpo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * t - 10.0);
        case Easing::EaseOutExpo: return t >= 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t);
        case Easing::EaseInOutExpo:
            if (t <= 0.0) return 0.0;
            if (t >= 1.0) return 1.0;
            if (t < 0.5) return std::pow(2.0, 20.0 * t - 10.0) / 2.0;
            return (2.0 - std::pow(2.0, 10.0 - 20.0 * t)) / 2.0;
        case Easing::EaseInCirc: return 1.0 - std::sqrt(1.0 - t * t);
        case Easing::EaseOutCirc: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
        case Easing::EaseInOutCirc:
            if (t < 0.5) return (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0;
            return (std::sqrt(1.0 - (2.0 - 2.0 * t) * (2.0 - 2.0 * t)) + 1.0) / 2.0;
        // The curve dips below 0 before rising; t = 0.5 gives 2.70158 × 0.125 − 1.70158 × 0.25 ≈
        // −0.0877.
        case Easing::EaseInBack: return kBackC3 * t * t * t - kBackC1 * t * t;
        case Easing::EaseOutBack: {
            const double u = t - 1.0;
            return 1.0 + kBackC3 * u * u * u + kBackC1 * u * u;
        }
        case Easing::EaseInOutBack:
            if (t < 0.5) return (2.0 * t) * (2.0 * t) * ((kBackC2 + 1.0) * 2.0 * t - kBackC2) / 2.0;
            {
                const double v = 2.0 * t - 2.0;
                return (v * v * ((kBackC2 + 1.0) * v + kBackC2) + 2.0) / 2.0;
            }
        // The in forms mirror the out curve, in(t) = 1 − out(1 − t), and the in-out forms run each
        // half at double speed.
        case Easing::EaseInBounce: return 1.0 - outBounce(1.0 - t);
        case Easing::EaseOutBounce: return outBounce(t);
        case Easing::EaseInOutBounce:
            if (t < 0.5) return (1.0 - outBounce(1.0 - 2.0 * t)) / 2.0;
            return (1.0 + outBounce(2.0 * t - 1.0)) / 2.0;
        case Easing::EaseInElastic: return 1.0 - outElastic(1.0 - t);
        case Easing::EaseOutElastic: return outElastic(t);
        case Easing::EaseInOutElastic: {
            if (t <= 0.0) return 0.0;
            if (t >= 1.0) return 1.0;
            const double a = (20.0 * t - 11.125) * kElasticC5;
            if (t < 0.5) return -std::pow(2.0, 20.0 * t - 10.0) * std::sin(a) / 2.0;
            return std::pow(2.0, 10.0 - 20.0 * t) * std::sin(a) / 2.0 + 1.0;
        }
    }
    return t;  // values outside the family act as Linear
}

// The curve runs from (0, 0) to (1, 1) through (x1, y1) and (x2, y2). Non-finite values, or x
// controls outside 0..1, fall back to linear, while y controls may leave 0..1 for overshoot.
double applyCubicBezier(double t, double x1, double y1, double x2, double y2) {
    t = clampProgress(t);
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return t;
    if (x1 < 0.0 || x1 > 1.0 || x2 < 0.0 || x2 > 1.0) return t;
    if (t <= 0.0 || t >= 1.0) return t;

    double s = 0.0;
    if (x1 == 0.0 && x2 == 0.0) {
        s = std::cbrt(t);  // X(s) = s^3
    } else if (x1 == 1.0 && x2 == 1.0) {
        // For example t = 0.5 gives s = 1 − 0.5^(1/3) ≈ 0.2063, and 1 − 0.7937³ = 0.5.
        s = -std::expm1(std::log1p(-t) / 3.0);  // X(s) = 1 - (1 - s)^3, kept exact near t = 0
    } else {
        // X is monotonic for x in 0..1; bisection to the last representable split needs no
        // tolerance and never diverges, unlike Newton steps near flat parts of the curve.
        double lo = 0.0;
        double hi = 1.0;
        for (int i = 0; i < 1100; ++i) {
            const double m = lo + (hi - lo) / 2.0;
            s = m;
            // Once lo and hi are neighbouring doubles the midpoint equals one of them and the
            // search stops; the count only caps the loop.
            if (m == lo || m == hi) break;
            const double x = bezierCoordinate(m, x1, x2);
            if (x == t) break;
            if (x < t)
                lo = m;
            else
                hi = m;
        }
    }
    // The eased value is y at the parameter whose x matched t.
    return bezierCoordinate(s, y1, y2);
}

}  // namespace ot
