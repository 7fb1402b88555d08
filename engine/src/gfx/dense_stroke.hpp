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
  bool columns(const LegShape& leg, double lo, double hi, int* first, int* last) const;
  bool allFull(const uint8_t* full, int first, int last) const;
  void coverRow(const LegShape& leg, int row, int first, int last);
  void tileFilled(int fine, int column);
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
  // Per fine tile of the chunk, how many of its pixels are fully covered and whether all are;
  // per tile, how many of its fine tiles are full and whether all are.
  int tilesPerRow_ = 0;
  std::vector<uint16_t> fullPixels_;
  std::vector<uint8_t> fineFull_;
  std::vector<uint8_t> fullFine_;
  std::vector<uint8_t> tileFull_;
};

// Draws with the thread's own DenseStroke, whose buffers it keeps for the next line.
void strokeDense(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
                 uint32_t premultiplied, double widthPx);

}  // namespace ot
