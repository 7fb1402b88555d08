#pragma once

#include <cstdint>
#include <vector>

#include "gfx/coverage_plane.hpp"
#include "gfx/coverage_raster.hpp"
#include "gfx/solid_raster.hpp"
#include "ot/geometry2d.hpp"

namespace ot {

// Straight butt-capped lines of one pen, each to cover the plane as if independently of the
// others. Lines that share no pixel go through the converter together: there the summed coverage
// is each line's own. A mesh's hundreds of thousands of short lines then take a few passes of
// the converter instead of one each. Lines are dealt to up to 64 batches at once, the first one
// free in all their tiles, so that a fan's hundreds of lines meeting in one point cost a few
// rounds over the lines, not one each.
class LineBatches {
 public:
  // Forgets earlier lines; lines are drawn into `clip` with a pen of the given half width.
  void reset(const PixelClip& clip, double halfWidth);
  // A line from a to b in device space; one that covers no pixel of the clip is dropped.
  void add(Vec2 a, Vec2 b);
  // Covers the plane with every line added, as CoveragePlane::coverToo says, and forgets them.
  // Returns the converter's passes it took.
  int coverToo(CoverageRaster* raster, CoveragePlane* plane);

 private:
  struct Line {
    Vec2 a, b;
    // The tiles its pixels may lie in, inclusive.
    int tx0, ty0, tx1, ty1;
    int batch;
  };
  // Per tile the batches of the round that hold a line there, one bit each.
  struct Tile {
    uint32_t round = 0;
    uint64_t batches = 0;
  };

  // Covers the plane with the lines in rounds of up to 64 batches; returns the passes taken.
  int coverInRounds(std::vector<Line>* lines, CoverageRaster* raster, CoveragePlane* plane);
  // Gives the line the first batch of this round that has none of its tiles; false when all have.
  bool place(Line* line);

  PixelClip clip_;
  double halfWidth_ = 0.5;
  int tilesPerRow_ = 0;
  std::vector<Line> pending_;
  std::vector<Line> deferred_;
  // Lines whose boxes span many tiles: each takes a pass of its own, which its length pays for.
  std::vector<Line> alone_;
  std::vector<Line> byBatch_;
  std::vector<Line> bySquare_;
  std::vector<Line> square_;
  std::vector<Tile> tiles_;
  uint32_t round_ = 0;
};

}  // namespace ot
