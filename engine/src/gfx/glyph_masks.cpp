#include "gfx/glyph_masks.hpp"

#include <hb.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

#include "gfx/cairo_path.hpp"
#include "gfx/font_impl.hpp"
#include "ot/path.hpp"

namespace ot {

namespace {

// Cairo 1.16 sets the glyphs of an image at whole pixels: each glyph is rasterised at the part of a
// pixel it needs, carried in the low bits of the glyph index Cairo keys its cache by.
constexpr unsigned long kPhaseBits = 5;
static_assert(kPhasesX * kPhasesY <= 1 << kPhaseBits);

// What a mask font draws: HarfBuzz's outlines of one font, filled or stroked with the halo pen.
struct MaskFace {
  FontFace face;  // keeps the HarfBuzz face alive
  hb_font_t* font = nullptr;
  double size = 0.0;  // pixels per em
  double k = 0.0;     // pixels per unit of `font`
  bool halo = false;
  HaloPen pen;

  ~MaskFace() {
    if (font) hb_font_destroy(font);
  }
};

const cairo_user_data_key_t maskFaceKey{};

// Cairo calls this once for a glyph index of a scaled font, under the scaled font's own lock, and
// keeps what it draws as the glyph's mask. It draws in ems, Cairo's font matrix making them pixels
// (an identity font matrix makes Cairo 1.16 measure the glyphs wrongly).
cairo_status_t renderGlyph(cairo_scaled_font_t* scaled, unsigned long index, cairo_t* cr, cairo_text_extents_t*) {
  const auto* m = static_cast<const MaskFace*>(
      cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(scaled), &maskFaceKey));
  if (!m) return CAIRO_STATUS_USER_FONT_ERROR;
  const int phase = static_cast<int>(index & ((1ul << kPhaseBits) - 1));
  Path outline;
  appendGlyphOutline(m->font, static_cast<uint32_t>(index >> kPhaseBits), double(phase % kPhasesX) / kPhasesX / m->size,
                     double(phase / kPhasesX) / kPhasesY / m->size, m->k / m->size, &outline);
  feedCairoPath(cr, outline, 0, outline.commands().size(), 0, Matrix2D{});
  if (!m->halo) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    return CAIRO_STATUS_SUCCESS;
  }
  cairo_set_line_width(cr, m->pen.widthPx / m->size);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, cairoJoin(m->pen.join));
  cairo_set_miter_limit(cr, m->pen.miterLimit);
  cairo_stroke(cr);
  return CAIRO_STATUS_SUCCESS;
}

cairo_scaled_font_t* makeMaskFont(const Font::Impl& f, const HaloPen* pen) {
  cairo_font_face_t* face = cairo_user_font_face_create();
  auto* m = new MaskFace;
  m->face = f.face;
  m->font = makeHbFont(f.face, f.weight);
  m->size = f.size;
  m->k = f.k;
  m->halo = pen != nullptr;
  if (pen) m->pen = *pen;
  if (cairo_font_face_set_user_data(face, &maskFaceKey, m, [](void* p) { delete static_cast<MaskFace*>(p); }) !=
      CAIRO_STATUS_SUCCESS) {
    delete m;
    cairo_font_face_destroy(face);
    return nullptr;
  }
  cairo_user_font_face_set_render_glyph_func(face, renderGlyph);
  cairo_matrix_t em;
  cairo_matrix_init_scale(&em, f.size, f.size);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &em, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(scaled);
    return nullptr;
  }
  return scaled;
}

// The mask fonts of the process, shared by its threads: names use a few sizes and halo pens.
// Beyond this many the list starts again; a font still in use lives on by its reference.
constexpr std::size_t kMaxMaskFonts = 96;

using MaskFontKey = std::tuple<uint64_t, uint64_t, uint64_t, bool, uint64_t, int, uint64_t>;

struct MaskFonts {
  std::mutex lock;
  std::map<MaskFontKey, cairo_scaled_font_t*> fonts;
};

MaskFonts& maskFonts() {
  // Never destroyed: threads may still draw while the process ends.
  static auto* fonts = new MaskFonts;
  return *fonts;
}

}  // namespace

cairo_scaled_font_t* glyphMaskFont(const Font& font, const HaloPen* pen) {
  const Font::Impl* f = font.impl();
  if (!f) return nullptr;
  const FontKey k = fontKey(*f);
  const HaloPen p = pen ? *pen : HaloPen{};
  const MaskFontKey key{k.face,
                        k.sizeBits,
                        k.weightBits,
                        pen != nullptr,
                        std::bit_cast<uint64_t>(p.widthPx),
                        static_cast<int>(p.join),
                        std::bit_cast<uint64_t>(p.miterLimit)};
  MaskFonts& all = maskFonts();
  std::lock_guard<std::mutex> hold(all.lock);
  if (const auto found = all.fonts.find(key); found != all.fonts.end())
    return cairo_scaled_font_reference(found->second);
  cairo_scaled_font_t* made = makeMaskFont(*f, pen);
  if (!made) return nullptr;
  if (all.fonts.size() >= kMaxMaskFonts) {
    for (auto& entry : all.fonts) cairo_scaled_font_destroy(entry.second);
    all.fonts.clear();
  }
  all.fonts.emplace(key, made);
  return cairo_scaled_font_reference(made);
}

MaskPlacement placeMaskGlyph(double x, double y) {
  const double qx = std::round(x * kPhasesX);
  const double qy = std::round(y * kPhasesY);
  const double wholeX = std::floor(qx / kPhasesX);
  const double wholeY = std::floor(qy / kPhasesY);
  const auto phaseX = static_cast<int>(qx - wholeX * kPhasesX);
  const auto phaseY = static_cast<int>(qy - wholeY * kPhasesY);
  return MaskPlacement{wholeX, wholeY, phaseY * kPhasesX + phaseX};
}

void maskGlyphs(const GlyphRun& run, double x, double y, std::vector<cairo_glyph_t>* glyphs) {
  glyphs->clear();
  glyphs->reserve(run.glyphs.size());
  for (const GlyphPlacement& g : run.glyphs) {
    const MaskPlacement p = placeMaskGlyph(x + g.x, y + g.y);
    const unsigned long index = static_cast<unsigned long>(g.glyph) << kPhaseBits | static_cast<unsigned long>(p.phase);
    glyphs->push_back(cairo_glyph_t{index, p.wholeX, p.wholeY});
  }
}

}  // namespace ot
