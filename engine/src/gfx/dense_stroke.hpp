#pragma once

#include <cstdint>
#include <vector>

#include "gfx/dense_core.hpp"
#include "gfx/solid_raster.hpp"
#include "ot/geometry2d.hpp"
#include "ot/path.hpp"

namespace ot {

// One of the pens a dense line is drawn with: a premultiplied colour and a width in device pixels.
struct DensePen {
  uint32_t premultiplied = 0;
  double widthPx = 0.0;
};

// A round pen drawn along a line that passes over the same pixels many times (a route zigzagging
// across the frame). The stroke of a round pen with round joins is the union of its legs, each a
// capsule; a pixel's coverage comes from its distance to the nearest leg, the largest any leg
// gives it, so however often the line passes, a pixel is covered once. A leg's distance is that
// to its body where a pixel's foot falls on it and that to its ends elsewhere, so the line is
// measured as its bodies and its corners, each corner once, and rows beyond a leg's end are only
// met by that corner. A crowded line's fully covered inside is found from chains of neighbouring
// legs (CoreSpans) without meeting each leg row by row; legs add nothing where the pixels they
// cross are already fully covered, and whole tiles of such pixels are passed over, so that the
// cost grows with the legs and the pixels still open, not with the rows each leg crosses. Each
// pixel keeps its least squared distance to a leg, so several pens along the same line (a road's
// casing, fill and centre line) are measured once and painted one after another.
class DenseStroke {
 public:
  // Levels of tiles, from the largest to the smallest.
  static constexpr int kLevels = 4;

  // Source-over of each pen's colour along the path, pen after pen, points mapped by `m` (which
  // keeps angles), with round pens of their widths, whatever the path's joins.
  void draw(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
            const std::vector<DensePen>& pens);

  // How many lines were measured rather than painted from a kept measure.
  uint64_t measures() const { return measures_; }

 private:
  // A pen as its pixels' coverage is taken from their distance to the line.
  struct PenReach {
    uint32_t colour;
    double reach;   // half the width plus half a pixel: beyond this a pixel's centre is bare
    double inner2;  // within the square root of this a pixel is fully covered
  };
  // A leg's body from a to b, or a corner of the line where a and b are one point.
  using Leg = LinePiece;
  // A leg as its rows and pixels are measured against it.
  struct LegShape {
    double ax, ay, dx, dy;
    double perDy;       // 1 / dy, or 0 for a level leg
    double perLength2;  // 1 / (dx² + dy²), or 0 for a corner
    double reachX;      // how far across the pixels within reach lie from the leg, sideways
    double reachY;      // and up or down
    double slope;       // dx / dy: how far the leg's line moves along a row from one row to the next
    float along;        // length / |dy|, 1 for a leg of no length, 0 for a level leg: see OpenPixels
  };

  template <typename Cover>
  void coverCoarseToFine(std::size_t n, Cover cover);
  void fillCore(const CoreSpan& span);
  void collectLegs(const Path& path, const Matrix2D& m);
  void addBody(double ax, double ay, double bx, double by);
  void addCorner(double x, double y);
  void coverLegInChunk(const Leg& leg, RowRange quiet);
  void coverCorners();
  void coverCornerGroup(const uint32_t* group, std::size_t count, int firstRow, int lastRow, int firstTile,
                        int lastTile);
  template <int Level>
  void coverRows(const LegShape& leg, int firstRow, int lastRow, int first, int last);
  bool columns(const LegShape& leg, double lo, double hi, int* first, int* last) const;
  bool allFull(const uint8_t* full, int first, int last) const;
  void coverRow(const LegShape& leg, int row, int first, int last);
  // The pixels of a row of a smallest tile that are not yet fully covered: no leg whose line crosses
  // the row left of `lo` or right of `hi` comes nearer to any of them than the distance it keeps,
  // once those are widened by (along − 1) × `reach`, the largest such distance. A leg that comes
  // nearer to a pixel than d crosses its row within d × along of it.
  struct OpenPixels {
    float lo, hi, reach;
  };
  OpenPixels openPixels(const float* cells, int tile, int valid) const;
  template <int Level>
  bool mayComeNearer(const LegShape& leg, int band, int first, int last, int firstColumn, int lastColumn);
  template <int Level>
  const OpenPixels& openOf(int band, int tile);
  void openChanged(int fineRow, int tile, const OpenPixels& open);
  void widenRow(int local, int first, int last);
  void tileFilled(int level, int band, int column);
  static uint32_t coverage(const PenReach& pen, float distance2);
  void paintChunk(const PixelTarget& target);
  void paintRow(const PixelTarget& target, int row, int first, int last, const float* span) const;

  // A line drawn again with the same path, matrix, clip and reach (a still frame of a playing
  // timeline) is painted from what it measured the second time it came, whatever its pens' colours.
  struct KeptLine {
    PixelClip clip;
    double reach = 0.0;
    float fullBelow = 0.0f;
    Matrix2D matrix;
    std::vector<PathCommand> commands;
    std::vector<Vec2> points;
    bool measured = false;
    bool tooLarge = false;
    // Per row of the clip the columns that hold distances, and where they start in `distances`.
    std::vector<int> rowFirst;
    std::vector<int> rowLast;
    std::vector<std::size_t> rowStart;
    std::vector<float> distances;
    uint64_t lastUse = 0;
  };
  static constexpr std::size_t kKeptLines = 2;
  KeptLine* keptLine(const Path& path, const Matrix2D& m);
  void rememberLine(const Path& path, const Matrix2D& m);
  void keepRow(int local, int first, int last, const float* cells);
  void paintKept(const PixelTarget& target, const KeptLine& line) const;

  PixelClip clip_;
  int width_ = 0;
  // The columns of a row of distances: the width rounded up to whole tiles.
  int stride_ = 0;
  std::vector<PenReach> pens_;
  // The widest pen's reach: beyond this from every leg a pixel's centre is bare.
  double reach_ = 0.0;
  // Within the square root of this of a leg a pixel is fully covered by every pen.
  double inner2_ = 0.0;
  // The same as a float: a pixel is full when its kept distance is at most this.
  float fullBelow_ = 0.0f;
  // The colour of a pixel every pen covers fully, when one of the pens is opaque.
  uint32_t fullColour_ = 0;
  bool hasFullColour_ = false;
  // The bodies of the line's legs, and its corners.
  std::vector<Leg> legs_;
  std::vector<Leg> corners_;
  // The last corner added, which a leg of no length does not add again.
  double lastCornerX_ = 0.0;
  double lastCornerY_ = 0.0;
  bool hasCorner_ = false;
  // The rows of the clip drawn at once, [chunkTop_, chunkBottom_), relative to the clip's top.
  int chunkTop_ = 0;
  int chunkBottom_ = 0;
  // Each of the chunk's pixels' least squared distance to a leg, infinite while none is within
  // reach, and each row's columns that hold any.
  std::vector<float> distance2_;
  std::vector<int> rowFirst_;
  std::vector<int> rowLast_;
  // Per tile of each level: whether all its pixels are fully covered, and how many of them are
  // (the smallest tiles) or how many of its parts are full (the larger ones).
  int tilesPerRow_ = 0;
  std::vector<uint8_t> full_[kLevels];
  std::vector<uint16_t> filled_[kLevels];
  std::vector<OpenPixels> open_;
  // The same for the larger tiles, and whether one of their parts' changed since.
  std::vector<OpenPixels> openLevels_[kLevels - 1];
  std::vector<uint8_t> openChanged_[kLevels - 1];
  CoreSpans coreSpans_;
  // The corners in order of their rows, where each row's begin, and a group's squared distances
  // from a row of pixels.
  std::vector<uint32_t> cornerOrder_;
  std::vector<uint32_t> cornerStarts_;
  std::vector<float> cornerRows_;
  // Per leg, whether it was measured already.
  std::vector<uint8_t> measured_;
  KeptLine kept_[kKeptLines];
  // The line whose measure the chunks being drawn keep, if any.
  KeptLine* keeping_ = nullptr;
  uint64_t uses_ = 0;
  uint64_t measures_ = 0;
};

// Draws with the thread's own DenseStroke, whose buffers and kept lines it keeps for the next line.
void strokeDense(const PixelTarget& target, const PixelClip& clip, const Path& path, const Matrix2D& m,
                 const std::vector<DensePen>& pens);

// The thread's own DenseStroke, for tests.
const DenseStroke& threadDenseStroke();

}  // namespace ot
