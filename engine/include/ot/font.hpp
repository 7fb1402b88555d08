#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

class Path;

// One font file, loaded once and immutable afterwards. Copies share the same face, which any
// number of threads may use at once. A default-made face is empty.
class FontFace {
 public:
  FontFace();
  ~FontFace();
  FontFace(const FontFace&);
  FontFace& operator=(const FontFace&);

  // Loads the first face of a TrueType or OpenType file. A file that holds no font, or a font
  // without glyphs, fails; the face is then empty.
  bool createFromFile(const std::string& path);
  void reset();

  bool isEmpty() const;
  int glyphCount() const;
  int unitsPerEm() const;

  struct Impl;
  const Impl* impl() const { return impl_.get(); }

 private:
  std::shared_ptr<const Impl> impl_;
};

// Loads `path` into *face. False without a message when face is null; on failure false with
// err (when given) set to "Schrift nicht ladbar: " and the path; on success err is emptied.
bool loadFontFace(const std::string& path, FontFace* face, std::string* err);

// One glyph of a shaped text: its id and the position of its origin on the baseline, in pixels
// from the start of the run (y downwards).
struct GlyphPlacement {
  uint32_t glyph = 0;
  double x = 0.0;
  double y = 0.0;
};

struct GlyphRun {
  std::vector<GlyphPlacement> glyphs;
  // Pen advance of the whole run in pixels.
  double advance = 0.0;

  bool isEmpty() const { return glyphs.empty(); }
};

struct TextMetrics {
  double advance = 0.0;
  // Ink box of all glyphs relative to the run's origin on the baseline (y downwards, so the
  // top of capitals is negative). All zero when no glyph has ink (spaces only).
  Box boundingBox;
};

// A face at one size and weight. Each thread makes its own Font from a shared face; a Font is
// cheap to make. A default-made font is empty and shapes nothing.
class Font {
 public:
  Font();
  ~Font();
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Size in pixels per em. The weight sets the OpenType axis "wght" (a face without that axis
  // ignores it); without a weight the face's default instance is used. False, leaving the font
  // empty, when the face is empty or the size is not finite and above 0.
  bool create(const FontFace& face, double sizePx);
  bool create(const FontFace& face, double sizePx, double weight);
  void reset();

  bool isEmpty() const;
  double size() const;

  // Shapes UTF-8 text (invalid sequences become replacement glyphs). False, with *run emptied,
  // when the font is empty or shaping fails.
  bool shape(std::string_view utf8, GlyphRun* run) const;
  TextMetrics metrics(const GlyphRun& run) const;
  // Advance of the shaped text; 0 when it cannot be shaped.
  double advance(std::string_view utf8) const;

  // Appends the glyph outlines of the run with its origin at (x, y) on the baseline.
  void appendOutlines(const GlyphRun& run, double x, double y, Path* path) const;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ot
