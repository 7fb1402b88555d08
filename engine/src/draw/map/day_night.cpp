/*
 * Works out where the sun is overhead for a date and hour, then shades the night side of the map
 * with that point. subsolarPoint turns the date into a day count and uses low-order solar formulas
 * to get the sun's latitude (declination) and longitude. drawDayNight fills one band, or twelve
 * faint bands when twilight is wide. Each band is built by globeBand, which traces the terminator
 * as a great circle and closes it along the rim, or by flatBand, which traces it as a curve in
 * longitude and closes it at a pole.
 */
#include "ot/day_night.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/map/globe_rim.hpp"
#include "ot/context.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

// Degree and radian conversion factors used by every trigonometric call here.
constexpr double kRad = 0.017453292519943295;
constexpr double kDeg = 57.29577951308232;
constexpr double kPi = 3.14159265358979323846;
// One terminator sample every half degree around the full circle.
constexpr int kTerminatorSamples = 720;
constexpr int kRimSteps = 128;
constexpr int kFlatSteps = 512;

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vec3 unitVector(double lonDeg, double latDeg) {
  const double lon = lonDeg * kRad;
  const double lat = latDeg * kRad;
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

Vec3 normalised(const Vec3& v) {
  const double len = std::sqrt(dot(v, v));
  return {v.x / len, v.y / len, v.z / len};
}

// Remainder in [0, m) for positive m, so −30 with m = 360 gives 330 rather than −30.
double positiveFmod(double v, double m) {
  const double r = std::fmod(v, m);
  return r < 0.0 ? r + m : r;
}

// The globe's screen axes for a view centred at (lon0, lat0): right (x′) and up (y′).
struct GlobeAxes {
  Vec3 right;
  Vec3 up;

  // right is the east direction at the view centre and up is the north direction there; both are
  // unit vectors perpendicular to unitVector(lon0, lat0).
  GlobeAxes(double lon0Deg, double lat0Deg) {
    const double l = lon0Deg * kRad;
    const double p = lat0Deg * kRad;
    right = {-std::sin(l), std::cos(l), 0.0};
    up = {-std::sin(p) * std::cos(l), -std::sin(p) * std::sin(l), std::cos(p)};
  }
};

// xr and yr are unit-sphere coordinates along the screen axes, scaled by R; yr is negated before
// place, and the first point starts a new figure.
void placeOnGlobe(const Projector& projector, double R, double xr, double yr, Path* path, bool first) {
  double x = 0.0, y = 0.0;
  projector.place(R * xr, -R * yr, &x, &y);
  if (first) {
    path->moveTo(x, y);
  } else {
    path->lineTo(x, y);
  }
}

void globeBand(const Projector& projector, const View& view, double sunLon, double declination, Path* path) {
  const Vec3 s = unitVector(sunLon, declination);
  const Vec3 v = unitVector(view.lon, view.lat);
  // Helper axis for building the terminator's plane: the pole, or the x axis when |declination| is
  // above about 64°, where the pole lies too close to s to project cleanly.
  const Vec3 h = std::abs(std::sin(declination * kRad)) > 0.9 ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
  const double hs = dot(h, s);
  // e1 is h with its component along s removed, and e2 = s × e1, so e1 and e2 span the great
  // circle that lies 90° from the sun.
  const Vec3 e1 = normalised({h.x - hs * s.x, h.y - hs * s.y, h.z - hs * s.z});
  const Vec3 e2 = cross(s, e1);

  std::vector<Vec3> samples(kTerminatorSamples);
  std::vector<bool> visible(kTerminatorSamples);
  bool any = false;
  for (int j = 0; j < kTerminatorSamples; ++j) {
    const double t = 2.0 * kPi * j / kTerminatorSamples;
    const double c = std::cos(t);
    const double sn = std::sin(t);
    samples[j] = {e1.x * c + e2.x * sn, e1.y * c + e2.y * sn, e1.z * c + e2.z * sn};
    // A sample is on the near hemisphere when it points towards the view centre; the visible part
    // of the great circle is one arc of about half the samples.
    visible[j] = dot(samples[j], v) > 0.0;
    any = any || visible[j];
  }
  const double R = projector.globeRadius;
  if (!any) {
    // The terminator lies on the rim: all night when the sun is behind the globe.
    if (dot(s, v) < 0.0) GlobeRim(projector).addTo(path);
    return;
  }
  // Finds the sample where the visible arc begins, after a hidden one; if sample 0 already begins
  // it, or if every sample is visible, start stays 0.
  int start = 0;
  if (!(visible[0] && !visible[kTerminatorSamples - 1])) {
    for (int k = 1; k < kTerminatorSamples; ++k) {
      if (visible[k] && !visible[k - 1]) {
        start = k;
        break;
      }
    }
  }
  std::vector<int> run;
  for (int k = 0; k < kTerminatorSamples; ++k) {
    const int idx = (start + k) % kTerminatorSamples;
    if (!visible[idx]) break;
    run.push_back(idx);
  }
  // Fewer than two visible samples give no line to draw.
  if (run.size() < 2) return;

  const GlobeAxes axes(view.lon, view.lat);
  for (std::size_t k = 0; k < run.size(); ++k) {
    const Vec3& p = samples[run[k]];
    placeOnGlobe(projector, R, dot(p, axes.right), dot(p, axes.up), path, k == 0);
  }
  const Vec3& last = samples[run.back()];
  const Vec3& first = samples[run.front()];
  // a0 is the screen angle of the arc's last point, and d is the turn back to its first point,
  // wrapped into (−π, π].
  const double a0 = std::atan2(dot(last, axes.up), dot(last, axes.right));
  double d = std::atan2(dot(first, axes.up), dot(first, axes.right)) - a0;
  while (d <= -kPi) d += 2.0 * kPi;
  while (d > kPi) d -= 2.0 * kPi;
  // Point on the rim great circle, which lies perpendicular to the view direction, at screen angle
  // alpha.
  auto rim = [&](double alpha) {
    const double c = std::cos(alpha);
    const double sn = std::sin(alpha);
    return Vec3{c * axes.right.x + sn * axes.up.x, c * axes.right.y + sn * axes.up.y, c * axes.right.z + sn * axes.up.z};
  };
  // The rim must run through the night: when the short way passes daylight, go the long way.
  if (dot(rim(a0 + d / 2.0), s) > 0.0) d = d > 0.0 ? d - 2.0 * kPi : d + 2.0 * kPi;
  // Walks the rim from the arc's end to its start in 128 steps; the last step lands on the first
  // terminator point.
  for (int k = 1; k <= kRimSteps; ++k) {
    const double alpha = a0 + d * k / kRimSteps;
    placeOnGlobe(projector, R, std::cos(alpha), std::sin(alpha), path, false);
  }
  path->close();
}

// For a flat map, the night region is bounded by the terminator curve and by the pole on the side
// away from the sun.
void flatBand(const Projector& projector, double sunLon, double declination, Path* path) {
  double j = declination;
  // A declination of zero would make t zero in the division below, so values within 0.05° of zero
  // are pushed to ±0.05.
  if (std::abs(j) < 0.05) j = j < 0.0 ? -0.05 : 0.05;
  const double t = std::tan(j * kRad);
  double minLon = 0.0, maxLon = 0.0;
  projector.visibleLonRange(&minLon, &maxLon);
  // Adds 5° each side; spans over 900° are replaced by 800° centred on the sun's longitude.
  double lo = minLon - 5.0;
  double hi = maxLon + 5.0;
  double span = hi - lo;
  if (span > 900.0) {
    lo = sunLon - 400.0;
    hi = sunLon + 400.0;
    span = 800.0;
  }
  double x = 0.0, y = 0.0;
  for (int k = 0; k <= kFlatSteps; ++k) {
    const double lon = lo + span * k / kFlatSteps;
    // Latitude at which the sun is on the horizon: tan(lat) = −cos(Δlon) / tan(decl). With decl
    // 20° and Δlon 0 this gives about −70°, which is 90° from the subsolar point.
    const double lat = std::atan(-std::cos((lon - sunLon) * kRad) / t) * kDeg;
    projector.projectClamped(lon, lat, &x, &y);
    if (k == 0) {
      path->moveTo(x, y);
    } else {
      path->lineTo(x, y);
    }
  }
  // When the sun is north, night surrounds the south pole, so the band closes at −90°; when the
  // sun is south, it closes at +90°.
  const double poleLat = j > 0.0 ? -90.0 : 90.0;
  // Comes back along the pole latitude in reverse order, so the outline closes without crossing
  // itself.
  for (int k = kFlatSteps; k >= 0; --k) {
    projector.projectClamped(lo + span * k / kFlatSteps, poleLat, &x, &y);
    path->lineTo(x, y);
  }
  path->close();
}

}  // namespace

Point subsolarPoint(int32_t year, int32_t month, int32_t day, double hourUtc) {
  int64_t y = year;
  int64_t m = month;
  // January and February count as months 13 and 14 of the year before; b is the Gregorian century
  // correction.
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  const int64_t b = 2 - y / 100 + y / 400;
  const double jd = std::floor(365.25 * static_cast<double>(y + 4716)) + std::floor(30.6001 * static_cast<double>(m + 1)) +
                    day + static_cast<double>(b) - 1524.5;
  // n is the number of days, including the hour as a fraction, from the reference day that the
  // mean-longitude and anomaly terms count from.
  const double n = hourUtc / 24.0 + jd - 2451545.0;
  const double meanLon = positiveFmod(280.46 + 0.9856474 * n, 360.0);
  const double g = positiveFmod(357.528 + 0.9856003 * n, 360.0);
  // Ecliptic longitude: the mean longitude corrected by the equation of centre through the mean
  // anomaly g.
  const double lambda = meanLon + 1.915 * std::sin(g * kRad) + 0.02 * std::sin(2.0 * g * kRad);
  const double epsilon = 23.439 - 0.0000004 * n;
  // Right ascension and declination come from the ecliptic longitude rotated by the obliquity
  // epsilon.
  const double alpha = std::atan2(std::cos(epsilon * kRad) * std::sin(lambda * kRad), std::cos(lambda * kRad)) * kDeg;
  const double delta = std::asin(std::sin(epsilon * kRad) * std::sin(lambda * kRad)) * kDeg;
  const double gmst = positiveFmod(18.697374558 + 24.06570982441908 * n, 24.0);
  // The sun stands overhead where the local sidereal time equals its right ascension, at 15° per
  // sidereal hour, wrapped into [−180, 180).
  const double lon = positiveFmod(alpha - 15.0 * gmst + 180.0, 360.0) - 180.0;
  return {lon, delta};
}

void drawDayNight(Context& ctx, const Projector& projector, const View& view, const MapStyle& style) {
  // The negated comparison also stops a NaN darkness.
  if (!style.dayNight || !(style.dnDarkness > 0.0)) return;
  const Point sun = subsolarPoint(style.dnYear, style.dnMonth, style.dnDay, style.dnHour);
  const double sigma = sun.lat >= 0.0 ? 1.0 : -1.0;
  const double twilight = std::max(style.dnTwilight, 0.0);
  // With twelve bands, each one holds a twelfth of the opacity, so where all of them overlap the
  // full darkness is reached. For example, darkness 0.8 and colour alpha 1 give 0.0667 per band.
  const int bands = twilight > 0.5 ? 12 : 1;
  const double alpha = std::min(style.dnDarkness, 1.0) * std::clamp(style.dnColour.a, 0.0, 1.0) / bands;
  const uint32_t colour = channelToByte(alpha) << 24 | channelToByte(style.dnColour.r) << 16 |
                          channelToByte(style.dnColour.g) << 8 | channelToByte(style.dnColour.b);
  for (int i = 0; i < bands; ++i) {
    // Band i moves the sun's latitude away from the equator by twilight × (1 − i/11): the full
    // twilight for band 0, down to no shift for band 11.
    double declination = bands == 12 ? sun.lat + sigma * twilight * (1.0 - i / 11.0) : sun.lat;
    // Kept within ±89° so that tan stays finite in flatBand.
    declination = std::clamp(declination, -89.0, 89.0);
    Path band;
    if (projector.view.projection == kProjectionGlobe) {
      globeBand(projector, view, sun.lon, declination, &band);
    } else {
      flatBand(projector, sun.lon, declination, &band);
    }
    if (!band.isEmpty()) ctx.fillPath(band, colour);
  }
}

}  // namespace ot
