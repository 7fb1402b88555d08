#pragma once
// Measures a long list of texts once with one face, in its shaping units: a name's advance and ink
// hold at every size as its shaping does, so a change of the text size only multiplies. One
// HarfBuzz buffer and shaping plan serve every text, and nothing is kept per text.

#include <string_view>
#include <vector>

#include "ot/font.hpp"

namespace ot {

class TextMeasurer {
 public:
  // For the face's default instance; an empty face measures nothing.
  explicit TextMeasurer(const FontFace& face);
  ~TextMeasurer();
  TextMeasurer(const TextMeasurer&) = delete;
  TextMeasurer& operator=(const TextMeasurer&) = delete;

  // The text's advance and ink box in units, as Font::shape and Font::metrics give them in
  // pixels. False when the text does not shape.
  bool measure(std::string_view utf8, TextMetrics* units);
  // Pixels per unit at the size, as a Font of the face at that size has them.
  double pixelsPerUnit(double sizePx) const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace ot
