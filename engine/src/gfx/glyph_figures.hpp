#pragma once
// A glyph's figures as the mask raster is handed them, flattened (and stroked, for a halo) once per
// font, size and pen with the glyph's origin on a pixel corner. Every part of a pixel the glyph is
// placed at replays them moved: a glyph drawn at many parts of a pixel is flattened and stroked
// once, not at each.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ot {

class GlyphFigures {
 public:
  // Recording, as a raster of FigureLines is handed figures (see addLines).
  void moveTo(double x, double y) { steps_.push_back({Command::Move, x, y}); }
  void lineTo(double x, double y) { steps_.push_back({Command::Line, x, y}); }
  void seamTo(double x, double y) { steps_.push_back({Command::Seam, x, y}); }
  void closeFigure() { steps_.push_back({Command::Close, 0.0, 0.0}); }

  // Hands the figures, moved by (dx, dy), to the raster.
  template <class Raster>
  void replay(Raster& r, double dx, double dy) const {
    for (const Step& s : steps_) {
      switch (s.command) {
        case Command::Move:
          r.moveTo(s.x + dx, s.y + dy);
          break;
        case Command::Line:
          r.lineTo(s.x + dx, s.y + dy);
          break;
        case Command::Seam:
          r.seamTo(s.x + dx, s.y + dy);
          break;
        case Command::Close:
          r.closeFigure();
          break;
      }
    }
  }

  std::size_t size() const { return steps_.size(); }

 private:
  enum class Command : uint8_t { Move, Line, Seam, Close };
  struct Step {
    Command command;
    double x, y;
  };
  std::vector<Step> steps_;
};

}  // namespace ot
