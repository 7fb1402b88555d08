#pragma once

#include <cstdint>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

class Path;
class Projector;
struct CoastOutput;
struct GeoBox;

// How far beyond the frame a path's drawing may show when the caller does not say: room for
// strokes, glows and shadows of any size a style offers.
constexpr double kDefaultReachPx = 512.0;

// The most pixels a degree of the box can span on the screen; infinite where perspective may
// magnify without a simple bound (tilted views).
double pixelsPerDegreeAtMost(const Projector& projector, const GeoBox& box);

// The coarsest of a ring's thinned copies (an index into kThinnedDegrees) fine enough for a view
// of `pixelsPerDegree` at most, or -1 where only the whole ring is.
int thinnedCopyFor(double pixelsPerDegree);

// The records drawn into one fill (by index). Where two of them meet along shared edges, each
// draws the stretch as one seam, which the fill leaves out: no hairline between them, and no
// edges to scan convert. One set serves one path: one projector and one reach.
struct SeamSet {
    std::vector<char> inFill;
    // For an outline, which is stroked, not filled: a stretch two rings of the set share goes in
    // once, from the ring of lower index, in place of a seam from each.
    bool sharedOnce = false;
    // Whether each ring is drawn, by offset (-360, 0, 360 degrees; the globe uses the middle):
    // 0 not known yet, 1 no, 2 yes. Sized and filled as the rings ask.
    std::vector<uint8_t> drawn;
};

// The engine's one way from rings to path geometry; ot::appendLayerPath is its public entry.
// Rings lying wholly farther than `reachPx` outside the frame are left out. With `coast` given,
// the coast of every closed ring drawn is added to it as well. With `seams` given, every record
// it names must be appended to the same path with the same projector and reach.
int32_t appendCountry(Path* path, const Dataset& set, const CountryRecord& record, const Projector& projector,
                      std::vector<Point>* scratch, int32_t* ringCount, double reachPx = kDefaultReachPx,
                      const CoastOutput* coast = nullptr, SeamSet* seams = nullptr);

}  // namespace ot
