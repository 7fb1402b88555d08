/*
 * Maps longitude and latitude to screen pixels for three projections: one linear in latitude,
 * Mercator, and an orthographic globe. The constructor turns a View into fixed factors (pixels per
 * degree, globe radius, centre, sines and cosines of rotation, tilt and centre latitude, focal
 * length), which every later call only reads. A point takes the path planeOffset (the projection's
 * offset from the view centre), then toScreen (rotation), then tiltAndCentre (optional perspective
 * tilt, then the shift to the centre). On the globe, far-side points are reported invisible; the
 * clamped calls pin them to the rim instead.
 */
#include "ot/projector.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ot {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegToRad = kPi / 180.0;
// Latitude where the Mercator ordinate reaches 180 degrees, so the clamped world is as tall as it
// is wide.
constexpr double kMercatorMaxLat = 85.0511287798;
// A view tilt of 1 turns the map by this many degrees.
constexpr double kTiltDegrees = 65.0;
// A tilted point never comes nearer than this share of the focal length.
constexpr double kNearestDepth = 0.15;
// Metres in one degree at the equator; Mercator heights scale it by the cosine of the latitude.
constexpr double kMetresPerDegree = 111319.49079327358;

// A non-positive frame size counts as 1 for the geometry.
double frameSize(int32_t size) { return size > 0 ? static_cast<double>(size) : 1.0; }

double clampMercatorLat(double lat) { return std::clamp(lat, -kMercatorMaxLat, kMercatorMaxLat); }

// Mercator ordinate in degrees of a latitude already clamped.
double mercatorY(double clampedLat) { return std::log(std::tan(kPi / 4.0 + clampedLat * kDegToRad / 2.0)) / kDegToRad; }

// The cosine and sine of a latitude's angle.
inline void anglesOfLat(double lat, double* cosPhi, double* sinPhi) {
    const double phi = lat * kDegToRad;
    *cosPhi = std::cos(phi);
    *sinPhi = std::sin(phi);
}

// The cosine and sine of a longitude's offset from the centre's.
inline void anglesOfLon(double lon, double centreLon, double* cosLambda, double* sinLambda) {
    const double lambda = (lon - centreLon) * kDegToRad;
    *cosLambda = std::cos(lambda);
    *sinLambda = std::sin(lambda);
}

// What the globe projects a point from, inline for the projector's own calls for every point.
inline Projector::GlobeAngles anglesOfPoint(double lon, double lat, double centreLon) {
    Projector::GlobeAngles a;
    anglesOfLat(lat, &a.cosPhi, &a.sinPhi);
    anglesOfLon(lon, centreLon, &a.cosLambda, &a.sinLambda);
    return a;
}

}  // namespace

double Projector::mercatorOrdinate(double lat) { return mercatorY(clampMercatorLat(lat)); }

// At scale 1 the 360 degrees fill the width (1000 px wide at scale 2 gives about 5.56 px per
// degree) and the globe's radius is 0.45 of the height. Offsets are shares of the frame. tilted is
// true only when a tilt angle exceeds 1e-6 radians, so flat views skip the perspective step.
Projector::Projector(const View& v)
    : view(v),
      pixelsPerDegree(v.scale * frameSize(v.width) / 360.0),
      globeRadius(v.scale * 0.45 * frameSize(v.height)),
      centerX(frameSize(v.width) / 2.0 + v.offsetX * frameSize(v.width)),
      centerY(frameSize(v.height) / 2.0 + v.offsetY * frameSize(v.height)),
      cosRotation(std::cos(v.rotation * kDegToRad)),
      sinRotation(std::sin(v.rotation * kDegToRad)),
      tilted(std::max(std::fabs(v.tiltX * kTiltDegrees * kDegToRad), std::fabs(v.tiltY * kTiltDegrees * kDegToRad)) > 1e-6),
      cosTiltX(std::cos(v.tiltX * kTiltDegrees * kDegToRad)),
      sinTiltX(std::sin(v.tiltX * kTiltDegrees * kDegToRad)),
      cosTiltY(std::cos(v.tiltY * kTiltDegrees * kDegToRad)),
      sinTiltY(std::sin(v.tiltY * kTiltDegrees * kDegToRad)),
      focalLength(1.6 * frameSize(v.height)),
      mercatorCenterY(mercatorY(clampMercatorLat(v.lat))),
      sinCenterLat(std::sin(v.lat * kDegToRad)),
      cosCenterLat(std::cos(v.lat * kDegToRad)) {}

// Orthographic offset, with Y negated so north points up the screen. The return value is the
// point's dot product with the view centre's direction, so the near hemisphere and its rim count
// as visible.
inline bool Projector::globeOffset(double cosPhi, double sinPhi, double cosLambda, double sinLambda, double* X,
                                   double* Y) const {
    *X = globeRadius * cosPhi * sinLambda;
    *Y = -globeRadius * (cosCenterLat * sinPhi - sinCenterLat * cosPhi * cosLambda);
    return sinCenterLat * sinPhi + cosCenterLat * cosPhi * cosLambda >= 0.0;
}

void Projector::latitudeAngles(double lat, double* cosPhi, double* sinPhi) { anglesOfLat(lat, cosPhi, sinPhi); }

Projector::GlobeAngles Projector::globeAngles(double lon, double lat) const { return anglesOfPoint(lon, lat, view.lon); }

// Takes angles of a latitude already worked out, so a line of one latitude computes its cosine and
// sine once.
Projector::GlobeAngles Projector::globeAngles(double lon, double cosPhi, double sinPhi) const {
    GlobeAngles a{cosPhi, sinPhi};
    anglesOfLon(lon, view.lon, &a.cosLambda, &a.sinLambda);
    return a;
}

// Only the globe can report a point invisible. Mercator clamps the latitude so the poles give
// finite values.
bool Projector::planeOffset(double lon, double lat, double* X, double* Y) const {
    if (view.projection == kProjectionGlobe) {
        const GlobeAngles a = anglesOfPoint(lon, lat, view.lon);
        return globeOffset(a.cosPhi, a.sinPhi, a.cosLambda, a.sinLambda, X, Y);
    }
    *X = (lon - view.lon) * pixelsPerDegree;
    if (view.projection == kProjectionMercator)
        *Y = -(mercatorY(clampMercatorLat(lat)) - mercatorCenterY) * pixelsPerDegree;
    else
        *Y = -(lat - view.lat) * pixelsPerDegree;
    return true;
}

inline void Projector::toScreen(double X, double Y, double* x, double* y) const {
    tiltAndCentre(X * cosRotation - Y * sinRotation, X * sinRotation + Y * cosRotation, x, y);
}

// The perspective divisor is floored at 0.15 of the focal length, so a point turned past the
// camera neither divides by zero nor flips. A frame 500 px high has a focal length of 800, so d
// never falls below 120.
inline void Projector::tiltAndCentre(double px, double py, double* x, double* y) const {
    if (tilted) {
        // The map lies in z = 0 (z grows away from the viewer); it turns about the horizontal axis,
        // then about the vertical axis, and is seen in perspective.
        const double z1 = -py * sinTiltX;
        const double y2 = py * cosTiltX;
        const double x2 = px * cosTiltY - z1 * sinTiltY;
        const double z2 = px * sinTiltY + z1 * cosTiltY;
        const double d = std::max(focalLength + z2, kNearestDepth * focalLength);
        px = x2 * focalLength / d;
        py = y2 * focalLength / d;
    }
    *x = px + centerX;
    *y = py + centerY;
}

// The screen position is written even when the point is on the far side.
bool Projector::project(double lon, double lat, double* x, double* y) const {
    double X = 0.0;
    double Y = 0.0;
    const bool visible = planeOffset(lon, lat, &X, &Y);
    toScreen(X, Y, x, y);
    return visible;
}

// Takes a Mercator ordinate already computed (as mercatorOrdinate gives), skips the latitude clamp
// and ignores view.projection.
bool Projector::projectMercator(double lon, double ordinate, double* x, double* y) const {
    toScreen((lon - view.lon) * pixelsPerDegree, -(ordinate - mercatorCenterY) * pixelsPerDegree, x, y);
    return true;
}

// A hidden globe point is pinned to the rim, so outlines crossing the limb stay closed.
bool Projector::projectClamped(double lon, double lat, double* x, double* y) const {
    double X = 0.0;
    double Y = 0.0;
    const bool visible = planeOffset(lon, lat, &X, &Y);
    if (visible || view.projection != kProjectionGlobe)
        toScreen(X, Y, x, y);
    else
        pinToRim(X, Y, x, y);
    return visible;
}

bool Projector::projectClamped(const GlobeAngles& a, double* x, double* y) const {
    double X = 0.0;
    double Y = 0.0;
    const bool visible = globeOffset(a.cosPhi, a.sinPhi, a.cosLambda, a.sinLambda, &X, &Y);
    if (visible)
        toScreen(X, Y, x, y);
    else
        pinToRim(X, Y, x, y);
    return visible;
}

// Results are laid out as i * latCount + j. When given, latAngles holds a cosine and sine pair for
// each latitude. On the globe, latitudes are taken eight at a time so their angles stay on the
// stack while each longitude's angles are computed once per block.
void Projector::projectGridClamped(const double* lons, int lonCount, const double* lats, int latCount,
                                   const double* latAngles, double* xs, double* ys) const {
    if (view.projection != kProjectionGlobe) {
        for (int i = 0; i < lonCount; ++i)
            for (int j = 0; j < latCount; ++j) projectClamped(lons[i], lats[j], &xs[i * latCount + j], &ys[i * latCount + j]);
        return;
    }
    constexpr int kLines = 8;
    double cosPhi[kLines];
    double sinPhi[kLines];
    for (int j0 = 0; j0 < latCount; j0 += kLines) {
        const int j1 = std::min(latCount, j0 + kLines);
        for (int j = j0; j < j1; ++j) {
            if (latAngles) {
                cosPhi[j - j0] = latAngles[2 * j];
                sinPhi[j - j0] = latAngles[2 * j + 1];
            } else {
                anglesOfLat(lats[j], &cosPhi[j - j0], &sinPhi[j - j0]);
            }
        }
        for (int i = 0; i < lonCount; ++i) {
            double cosLambda = 1.0;
            double sinLambda = 0.0;
            anglesOfLon(lons[i], view.lon, &cosLambda, &sinLambda);
            for (int j = j0; j < j1; ++j)
                projectClamped(GlobeAngles{cosPhi[j - j0], sinPhi[j - j0], cosLambda, sinLambda}, &xs[i * latCount + j],
                               &ys[i * latCount + j]);
        }
    }
}

// Scales the point's direction from the centre up to the globe's radius. A point at the very
// centre has no direction and goes to the rim's right side.
void Projector::pinToRim(double X, double Y, double* x, double* y) const {
    // Pinned on the turned map, before the tilt, so that the rim is tilted like the visible land.
    double px = X * cosRotation - Y * sinRotation;
    double py = X * sinRotation + Y * cosRotation;
    const double length = std::hypot(px, py);
    if (length < 1e-9) {
        px = globeRadius;
        py = 0.0;
    } else {
        px = globeRadius * px / length;
        py = globeRadius * py / length;
    }
    tiltAndCentre(px, py, x, y);
}

// On any rejected input the outputs keep a fallback: the centre, or the ground point once it is
// known. Unlike tiltAndCentre, which assumes z = 0, the tilt here turns the height as well.
bool Projector::projectElevated(double lon, double lat, double metres, double* x, double* y, double* depth) const {
    if (depth) *depth = 0.0;
    if (!x || !y) return false;
    *x = std::isfinite(centerX) ? centerX : 0.0;
    *y = std::isfinite(centerY) ? centerY : 0.0;
    if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) > 90.0) return false;

    double groundX = 0.0;
    double groundY = 0.0;
    const bool visible = project(lon, lat, &groundX, &groundY);
    if (!std::isfinite(groundX) || !std::isfinite(groundY)) return false;
    *x = groundX;
    *y = groundY;
    if (!std::isfinite(metres) || metres < 0.0) return false;

    // The globe takes no height: only a visible point on the ground succeeds.
    if (view.projection == kProjectionGlobe) return visible && metres == 0.0;

    const double X = (lon - view.lon) * pixelsPerDegree;
    double Y = 0.0;
    double metresPerDegree = kMetresPerDegree;
    if (view.projection == kProjectionMercator) {
        const double clamped = clampMercatorLat(lat);
        Y = -(mercatorY(clamped) - mercatorCenterY) * pixelsPerDegree;
        // Mercator stretches the map by 1/cos(latitude), so fewer metres fill a degree and a
        // height is drawn taller.
        metresPerDegree *= std::cos(clamped * kDegToRad);
    } else {
        Y = -(lat - view.lat) * pixelsPerDegree;
    }
    // Height towards the viewer, so negative.
    const double Z = -metres * pixelsPerDegree / metresPerDegree;

    const double x1 = X * cosRotation - Y * sinRotation;
    const double y1 = X * sinRotation + Y * cosRotation;
    double x2 = x1;
    double y2 = y1;
    double z2 = Z;
    if (tilted) {
        const double z1 = Z * cosTiltX - y1 * sinTiltX;
        y2 = y1 * cosTiltX + Z * sinTiltX;
        x2 = x1 * cosTiltY - z1 * sinTiltY;
        z2 = x1 * sinTiltY + z1 * cosTiltY;
    }
    if (!std::isfinite(x2) || !std::isfinite(y2) || !std::isfinite(z2)) return false;

    // With no height the result of project stays, floored depth included; a raised point is
    // rejected instead.
    if (metres != 0.0) {
        // A raised point behind the camera plane is rejected rather than floored like the ground.
        const double d = focalLength + z2;
        if (!std::isfinite(d) || d < kNearestDepth * focalLength) return false;
        *x = x2 * focalLength / d + centerX;
        *y = y2 * focalLength / d + centerY;
        if (!std::isfinite(*x) || !std::isfinite(*y)) return false;
    }
    if (depth) *depth = z2;
    return true;
}

void Projector::place(double dx, double dy, double* x, double* y) const { toScreen(dx, dy, x, y); }

// Distance of a screen row from the centre row, as a share of half the height in [0, 1]. It is 0
// when there is no tilt or the frame is under 2 px tall.
double Projector::depthAt(double y) const {
    const double halfHeight = view.height / 2.0;
    if (!tilted || halfHeight < 1.0) return 0.0;
    const double t = std::max((y - centerY) / halfHeight, -1.0);
    return std::min(std::fabs(t), 1.0);
}

// Half the width in degrees, widened by 1/0.15 when tilted. A 1000 px frame at 5.56 px per degree
// gives ±90 degrees, or ±600 degrees tilted. The globe always gives ±180.
void Projector::visibleLonRange(double* minLon, double* maxLon) const {
    double half = 180.0;
    if (view.projection != kProjectionGlobe) {
        half = (view.width / 2.0) / pixelsPerDegree;
        // A tilted view shows far more longitude towards its horizon.
        if (tilted) half /= kNearestDepth;
    }
    *minLon = view.lon - half;
    *maxLon = view.lon + half;
}

// Shifts lon by whole turns into [ref - 180, ref + 180). For lon -170 and ref 170, within is -160,
// fmod leaves -160, adding 360 gives 200, and the result is 190.
double Projector::unwrapLon(double lon, double ref) {
    // Within a turn already, the remainder is the value itself: the same result without a division.
    const double within = lon - ref + 180.0;
    if (within >= 0.0 && within < 360.0) return ref + within - 180.0;
    double c = std::fmod(within, 360.0);
    if (c < 0.0) c += 360.0;
    return ref + c - 180.0;
}

}  // namespace ot
