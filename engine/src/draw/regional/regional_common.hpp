#pragma once
// Shared steps of the regional drawing (map, buildings, labels): which copies of a record are
// tried, whether a record is on screen, how large it is there, how its rings become a path, and
// how a road class is painted at the current zoom.

#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

class Path;
class Projector;
struct Rgba;
struct View;

// Size factor: pixels at 1080 lines to pixels of this frame; a height below 2 counts as 1.
double regionalSizeFactor(const View& view);

// t held to 0..1, then t^2 (3 - 2t).
double smoothstep(double t);

// Size factor of the zoom fades: the frame's shorter side over 1080 (a side below 2 counts as 1).
// A fit gives a portrait or square frame the scale its shorter side allows, so the fades measured
// this way show a frame of any shape what belongs to its scale; on a landscape frame it is the
// size factor.
double zoomSizeFactor(const View& view);

// Ground resolution at the view's centre latitude, in pixels per metre at 1080 lines: of the
// frame's height for sizes (road widths), of its shorter side for what shows at this zoom.
struct GroundScale {
  double sizes;
  double fades;
};
GroundScale groundScale(const Projector& projector, const View& view);

// A colour's red, green and blue with an alpha computed by the caller, packed as 0xAARRGGBB.
uint32_t colourWithAlpha(const Rgba& colour, double alpha);

// Shift that brings a record's box centre within half a turn of the view's centre (0 on the globe).
double baseShift(const CountryRecord& record, const View& view);

// The longitude shifts under which a record may be seen: d - 360, d, d + 360 on the flat
// projections (only d when `limitWrap` and the view is zoomed in beyond 256), 0 on the globe.
struct WorldCopies {
  double shifts[3];
  int count;
};
WorldCopies worldCopies(const CountryRecord& record, const View& view, bool limitWrap);

// Whether the record's box, moved east by `shift` degrees, reaches the frame grown by `margin` pixels.
bool visibleShift(const CountryRecord& record, const Projector& projector, const View& view, double margin,
                  double shift);
// Whether one of the record's copies passes visibleShift.
bool isVisible(const CountryRecord& record, const Projector& projector, const View& view, double margin,
               bool limitWrap);

// Screen area in square pixels of the record's box on its base copy.
double projectedArea(const CountryRecord& record, const Projector& projector, const View& view);
// Screen area in square pixels of the record's own land: its closed outer rings less their holes,
// not the sea between its islands. On the globe the far side is pinned to the rim.
double projectedLandArea(const Dataset& data, const CountryRecord& record, const Projector& projector,
                         const View& view);

// Appends the record's open lines (`lines`) or closed rings of every visible copy to `path`;
// true when a vertex was appended. `scratch` is reused for decoding.
bool append(Path& path, const Dataset& data, const CountryRecord& record, const Projector& projector,
            const View& view, std::vector<Point>& scratch, bool lines, bool limitWrap);

struct RoadPaint {
  int32_t bucket = -1;  // 0 .. 6, -1 for a class that is not painted
  double width = 0.0;   // core width in pixels
  double alpha = 0.0;   // zoom fade
};

// How a road class is painted at ground resolution `g`; a trailing "_link" is ignored.
RoadPaint roadPaint(std::string kind, bool named, GroundScale g, double sizeFactor, double widthFactor);

}  // namespace ot
