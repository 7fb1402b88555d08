#pragma once

#include <cstdint>
#include <vector>

#include "gfx/solid_raster.hpp"
#include "ot/geometry2d.hpp"
#include "ot/path.hpp"

namespace ot {

// A round pen drawn along a line that passes over the same pixels many times (a route zigzagging
// across the frame). The stroke of a round pen with round joins is the union of its legs, each a
// capsule; a pixel's coverage comes from its distance to the nearest leg, the largest any leg
// gives it, so however often the line passes, a pixel is covered once. Legs add nothing where the
// pixels they cross are already fully covered, and whole tiles of such pixels are passed over, so
// that the cost grows with the legs and the pixels still open, not with the rows each leg crosses.
class DenseStroke {
 public:
  // Levels of tiles, from the largest to the smallest.
  static constexpr int kLevels = 3;

  // Source-over of the premultiplied colour along the path, points mapped by `m` (which keeps
  // angles), with a round pen `widthPx` device pixels wide, whatever the path's joins.
  void draw(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
            uint32_t premultiplied, double widthPx);

 private:
  struct Leg {
    double ax, ay, bx, by;
  };
  // A leg as its rows and pixels are measured against it.
  struct LegShape {
    double ax, ay, dx, dy;
    double perDy;       // 1 / dy, or 0 for a level leg
    double perLength2;  // 1 / (dx² + dy²), or 0 for a leg of no length
  };

  void collectLegs(const Path& path, const Matrix2D& m);
  void addLeg(double ax, double ay, double bx, double by);
  void coverLegInChunk(const Leg& leg);
  void coverLeg(const Leg& leg);
  void coverRows(const LegShape& leg, int level, int firstRow, int lastRow);
  bool columns(const LegShape& leg, double lo, double hi, int* first, int* last) const;
  bool allFull(const uint8_t* full, int first, int last) const;
  void coverRow(const LegShape& leg, int row, int first, int last);
  void tileFilled(int level, int band, int column);
  void paintChunk(const PixelTarget& target, uint32_t premultiplied);

  PixelClip clip_;
  int width_ = 0;
  // Half the pen's width plus half a pixel: beyond this from every leg a pixel's centre is bare.
  double reach_ = 0.0;
  std::vector<Leg> legs_;
  // The rows of the clip drawn at once, [chunkTop_, chunkBottom_), relative to the clip's top.
  int chunkTop_ = 0;
  int chunkBottom_ = 0;
  // Coverage of the chunk's pixels, 0 … 255, and each row's columns that hold any.
  std::vector<uint8_t> cover_;
  std::vector<int> rowFirst_;
  std::vector<int> rowLast_;
  // Per tile of each level: whether all its pixels are fully covered, and how many of them are
  // (the smallest tiles) or how many of its parts are full (the larger ones).
  int tilesPerRow_ = 0;
  std::vector<uint8_t> full_[kLevels];
  std::vector<uint16_t> filled_[kLevels];
};

// Draws with the thread's own DenseStroke, whose buffers it keeps for the next line.
void strokeDense(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
                 uint32_t premultiplied, double widthPx);

}  // namespace ot
