/*
 * Measures texts in a face's shaping units with HarfBuzz. Impl holds the font, one buffer reused
 * for every text, the last shaping plan and a per-glyph cache of ink extents. Each measure call
 * refills the buffer, guesses its segment properties, reuses the plan while those properties
 * repeat, then walks the shaped glyphs, summing advances and uniting the ink boxes of glyphs that
 * have ink.
 */
#include "gfx/text_measurer.hpp"

#include <hb.h>

#include <limits>

#include "gfx/font_impl.hpp"

namespace ot {

struct TextMeasurer::Impl {
  FontFace face;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  hb_shape_plan_t* plan = nullptr;  // for the properties of the last text
  hb_segment_properties_t planProps = HB_SEGMENT_PROPERTIES_DEFAULT;
  // Per glyph: 0 not looked up, 1 without ink, 2 inked, with its extents.
  std::vector<uint8_t> inked;
  std::vector<hb_glyph_extents_t> extents;

  ~Impl() {
    if (plan) hb_shape_plan_destroy(plan);
    if (buffer) hb_buffer_destroy(buffer);
    if (font) hb_font_destroy(font);
  }

  // Each glyph's extents are asked of HarfBuzz once and remembered. A glyph with zero width or
  // height counts as inkless. An index at or beyond the face's glyph count returns null, so it
  // adds its advance but no ink.
  const hb_glyph_extents_t* extentsOf(uint32_t glyph) {
    if (glyph >= inked.size()) return nullptr;
    if (inked[glyph] == 0) {
      hb_glyph_extents_t& e = extents[glyph];
      inked[glyph] = hb_font_get_glyph_extents(font, glyph, &e) && e.width != 0 && e.height != 0 ? 2 : 1;
    }
    return inked[glyph] == 2 ? &extents[glyph] : nullptr;
  }

  // The plan HarfBuzz's own shaping would pick for the buffer's properties.
  hb_shape_plan_t* planFor(const hb_segment_properties_t& props) {
    // A new plan is made only when the properties change, for example when a left-to-right text
    // follows a right-to-left one.
    if (plan && hb_segment_properties_equal(&props, &planProps)) return plan;
    if (plan) hb_shape_plan_destroy(plan);
    unsigned coordCount = 0;
    // The font's normalized variation coordinates go into the plan, so it matches the font's
    // instance.
    const int* coords = hb_font_get_var_coords_normalized(font, &coordCount);
    plan = hb_shape_plan_create_cached2(face.impl()->face, &props, nullptr, 0, coords, coordCount, nullptr);
    planProps = props;
    return plan;
  }
};

TextMeasurer::TextMeasurer(const FontFace& face) : impl_(new Impl) {
  if (face.isEmpty()) return;
  impl_->face = face;
  impl_->font = makeHbFont(face, std::numeric_limits<double>::quiet_NaN());
  impl_->buffer = hb_buffer_create();
  impl_->inked.assign(static_cast<size_t>(face.glyphCount()), 0);
  impl_->extents.resize(static_cast<size_t>(face.glyphCount()));
}

TextMeasurer::~TextMeasurer() { delete impl_; }

double TextMeasurer::pixelsPerUnit(double sizePx) const {
  return impl_->face.isEmpty() ? 0.0 : pixelsPerHbUnit(impl_->face, sizePx);
}

bool TextMeasurer::measure(std::string_view utf8, TextMetrics* units) {
  *units = TextMetrics{};
  Impl& m = *impl_;
  // HarfBuzz takes the text length as an int.
  if (!m.font || utf8.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  hb_buffer_clear_contents(m.buffer);
  hb_buffer_add_utf8(m.buffer, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
  hb_buffer_guess_segment_properties(m.buffer);
  hb_segment_properties_t props;
  hb_buffer_get_segment_properties(m.buffer, &props);
  if (!hb_shape_plan_execute(m.planFor(props), m.font, m.buffer, nullptr, 0) ||
      !hb_buffer_allocation_successful(m.buffer))
    return false;
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(m.buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(m.buffer, &count);
  long long penX = 0;
  long long penY = 0;
  bool any = false;
  Box& ink = units->boundingBox;
  for (unsigned i = 0; i < count; ++i) {
    if (const hb_glyph_extents_t* e = m.extentsOf(info[i].codepoint)) {
      // As Font::metrics has it, with y downwards.
      const long long x = penX + pos[i].x_offset;
      // HarfBuzz's y grows upwards. With y_bearing 700 and height −710, the box runs from −700 to
      // 10.
      const long long y = -(penY + pos[i].y_offset);
      const Box b{static_cast<double>(x + e->x_bearing), static_cast<double>(y - e->y_bearing),
                  static_cast<double>(x + e->x_bearing + e->width), static_cast<double>(y - (e->y_bearing + e->height))};
      // If no glyph has ink, as with a text of only spaces, the box stays empty while the advance
      // is still set.
      ink = any ? unite(ink, b) : b;
      any = true;
    }
    penX += pos[i].x_advance;
    penY += pos[i].y_advance;
  }
  units->advance = static_cast<double>(penX);
  return true;
}

}  // namespace ot
