#pragma once
// Rings of a data set as screen paths, and the additive glow drawn around such paths.

#include <cstdint>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

class Context;
class Image;
class Path;
class Projector;
struct Rgba;

// Appends the record's rings, projected, to `path` and adds 1 to *ringCount (when given) for every
// ring drawn. Rings crossing the antimeridian stay in one piece, flat maps repeat the world 360
// degrees to either side where visible, and closed rings on the globe run along the rim where they
// are hidden. Returns the number of points sent through the projector (per drawn copy).
// `scratch` is the caller's reusable point buffer.
int32_t appendLayerPath(Path* path, const Dataset& set, const CountryRecord& record, const Projector& projector,
                        std::vector<Point>* scratch, int32_t* ringCount);

// How far beyond the frame a stroke `widthPx` wide can still colour a pixel.
inline double strokeReachPx(double widthPx) { return 1.0 + widthPx / 2.0; }

// Appends the outlines of every record of the set, to be stroked `widthPx` wide, and returns the
// rings drawn. Rings the stroke cannot bring into the frame are left out, and a stretch two rings
// share (neighbouring states) goes in once.
int32_t appendLayerOutlines(Path* path, const Dataset& set, const Projector& projector, double widthPx);

// Adds a blurred copy of the path (stroked with `strokeWidthPx` when above 0, else filled) onto the
// context with the plus operator, once per unit of `strength` (at most four passes, the last one
// with the remainder as alpha). Only the path's surroundings are blurred. Leaves the context at
// source-over and alpha 1.
void addGlow(Context& ctx, const Path& path, const Image& target, const Rgba& colour, double radiusPx,
             double strength, double strokeWidthPx);

}  // namespace ot
