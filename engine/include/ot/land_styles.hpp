#pragma once

#include <cstdint>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

class Context;
class Image;
class Path;
class Projector;
struct Rgba;
struct View;

// Attribute of the shaded land style. Any other value shades like Gdp.
enum class ShadeBy : int32_t { Population = 0, Gdp = 1, Continent = 2, Region = 3, Income = 4, Economy = 5 };

// Range of a numeric attribute on the base-10 logarithmic scale; (0, 1) for the categories.
struct ShadeRange {
  double min = 0.0;
  double max = 1.0;
};

ShadeRange shadeRangeFor(const Dataset& data, ShadeBy by);

// One record's tone from 0 to 1: its place in the range for numbers, a hash of its text for
// categories (equal texts always get equal tones).
double shadeValue(const Dataset& data, const CountryRecord& record, ShadeBy by, const ShadeRange& range);

// Dot raster over the land: a grid of dots `spacingPx` apart (at least 2), each where the land
// mask's alpha is above 128, all filled at once with the context's current operator.
void drawDotPattern(Context& ctx, const Image& landMask, const View& view, double spacingPx, double sizePx,
                    const Rgba& colour);

// Night lights: candidates scattered by a generator seeded from the frame size, kept where the
// land mask's alpha is above 128, all filled at once.
void drawNightLights(Context& ctx, const Image& landMask, const View& view, int32_t density, double sizePx,
                     const Rgba& colour);

// Appends the mesh of one record: lines from its label point to every density-th vertex of its
// outer closed rings and between neighbouring visited vertices, each vertex taken within half a
// turn of the one before, so a ring across the antimeridian stays in one piece. The caller strokes
// the path.
void appendTriangulation(Path* path, const Dataset& data, const CountryRecord& record, const Projector& projector,
                         int32_t density, std::vector<Point>* scratch);

}  // namespace ot
