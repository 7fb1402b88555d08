#include "ot/font.hpp"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/font_impl.hpp"
#include "ot/regular_file.hpp"
#include "ot/path.hpp"

namespace ot {


FontFace::FontFace() = default;
FontFace::~FontFace() = default;
FontFace::FontFace(const FontFace&) = default;
FontFace& FontFace::operator=(const FontFace&) = default;

namespace {

std::atomic<uint64_t> nextFaceSerial{1};

// Larger than any real font file, collections of large scripts included.
constexpr uint64_t kMaxFontFileBytes = 128ull << 20;

// The font file's bytes as a blob that owns them. Only a regular file within the cap is read:
// a FIFO would block the render and a device such as /dev/zero never ends.
hb_blob_t* readFontBlob(const std::string& path) {
  auto bytes = std::make_unique<std::vector<uint8_t>>();
  if (files::readRegularFile(path, 1, kMaxFontFileBytes, bytes.get()) != files::ReadOutcome::ok) return nullptr;
  const char* data = reinterpret_cast<const char*>(bytes->data());
  const auto length = static_cast<unsigned>(bytes->size());
  // From here HarfBuzz frees the bytes, also when it cannot make the blob.
  return hb_blob_create_or_fail(data, length, HB_MEMORY_MODE_READONLY, bytes.release(),
                                [](void* owned) { delete static_cast<std::vector<uint8_t>*>(owned); });
}

}  // namespace

bool FontFace::createFromFile(const std::string& path) {
  reset();
  hb_blob_t* blob = readFontBlob(path);
  if (!blob) return false;
  // HarfBuzz makes a face with no glyphs out of any bytes; a file without a font table
  // directory counts zero faces and is refused here.
  if (hb_face_count(blob) == 0) {
    hb_blob_destroy(blob);
    return false;
  }
  hb_face_t* face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  const unsigned glyphs = hb_face_get_glyph_count(face);
  const unsigned upem = hb_face_get_upem(face);
  if (glyphs == 0 || upem == 0) {
    hb_face_destroy(face);
    return false;
  }
  hb_face_make_immutable(face);
  auto impl = std::make_shared<Impl>();
  impl->face = face;
  impl->glyphCount = static_cast<int>(glyphs);
  impl->unitsPerEm = static_cast<int>(upem);
  impl->serial = nextFaceSerial.fetch_add(1, std::memory_order_relaxed);
  impl_ = std::move(impl);
  return true;
}

void FontFace::reset() { impl_.reset(); }
bool FontFace::isEmpty() const { return !impl_; }
int FontFace::glyphCount() const { return impl_ ? impl_->glyphCount : 0; }
int FontFace::unitsPerEm() const { return impl_ ? impl_->unitsPerEm : 0; }

namespace {

// Where HarfBuzz's drawing of an outline goes: a path, with the glyph's origin at (x, y) and k
// pixels per HarfBuzz unit (HarfBuzz's y points upwards).
struct OutlineSink {
  Path* path;
  double x;
  double y;
  double k;

  double px(float v) const { return x + v * k; }
  double py(float v) const { return y - v * k; }
};

void onMove(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  const auto* s = static_cast<const OutlineSink*>(data);
  s->path->moveTo(s->px(x), s->py(y));
}

void onLine(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  const auto* s = static_cast<const OutlineSink*>(data);
  s->path->lineTo(s->px(x), s->py(y));
}

void onQuad(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
  const auto* s = static_cast<const OutlineSink*>(data);
  s->path->quadTo(s->px(cx), s->py(cy), s->px(x), s->py(y));
}

void onCubic(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
             float y, void*) {
  const auto* s = static_cast<const OutlineSink*>(data);
  s->path->cubicTo(s->px(c1x), s->py(c1y), s->px(c2x), s->py(c2y), s->px(x), s->py(y));
}

void onClose(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) { static_cast<const OutlineSink*>(data)->path->close(); }

// Made once, immutable afterwards, and shared by all threads.
hb_draw_funcs_t* outlineFuncs() {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, onMove, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, onLine, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, onQuad, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, onCubic, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(f, onClose, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace


Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

bool Font::create(const FontFace& face, double sizePx) {
  return create(face, sizePx, std::numeric_limits<double>::quiet_NaN());
}

bool Font::create(const FontFace& face, double sizePx, double weight) {
  reset();
  if (face.isEmpty() || !std::isfinite(sizePx) || sizePx <= 0.0) return false;
  auto impl = std::make_unique<Impl>();
  impl->face = face;
  impl->font = makeHbFont(face, weight);
  impl->size = sizePx;
  impl->weight = weight;
  impl->k = pixelsPerHbUnit(face, sizePx);
  impl_ = std::move(impl);
  return true;
}

void Font::reset() { impl_.reset(); }
bool Font::isEmpty() const { return !impl_; }
double Font::size() const { return impl_ ? impl_->size : 0.0; }

namespace {

// Names are shaped again frame after frame, and again at every size a slider passes. The
// HarfBuzz font has the same scale at every size, so a text's shaping in its units holds for
// all sizes: the thread keeps it by face, weight and text, and each size only multiplies. Beyond
// this many texts it starts again with none.
constexpr std::size_t kMaxShapedRuns = 8192;

struct ShapedText {
  uint64_t face = 0;
  uint64_t weightBits = 0;
  std::string text;

  bool operator==(const ShapedText&) const = default;
};

struct ShapedTextHash {
  std::size_t operator()(const ShapedText& k) const {
    return mixHash(std::hash<std::string>()(k.text), {k.face, k.weightBits});
  }
};

// A glyph's place in HarfBuzz units, y upwards.
struct UnitGlyph {
  uint32_t glyph = 0;
  long long x = 0;
  long long y = 0;
};

struct UnitRun {
  std::vector<UnitGlyph> glyphs;
  long long advance = 0;
};

using ShapedRuns = std::unordered_map<ShapedText, UnitRun, ShapedTextHash>;

// HarfBuzz's shaping of the text with the font, in its units.
bool shapeWith(const Font::Impl& f, std::string_view utf8, UnitRun* run) {
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
  hb_buffer_guess_segment_properties(buf);
  hb_shape(f.font, buf, nullptr, 0);
  if (!hb_buffer_allocation_successful(buf)) {
    hb_buffer_destroy(buf);
    return false;
  }
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  run->glyphs.reserve(count);
  // Pen positions are summed in integer units, so long texts do not gather rounding error.
  long long penX = 0;
  long long penY = 0;
  for (unsigned i = 0; i < count; ++i) {
    run->glyphs.push_back({info[i].codepoint, penX + pos[i].x_offset, penY + pos[i].y_offset});
    penX += pos[i].x_advance;
    penY += pos[i].y_advance;
  }
  run->advance = penX;
  hb_buffer_destroy(buf);
  return true;
}

ShapedRuns& shapedRuns() {
  thread_local ShapedRuns runs;
  return runs;
}

// Glyph extents in HarfBuzz units, which hold at every size as the shaping does: the thread keeps
// them by face, weight and glyph, and starts again with none beyond this many.
constexpr std::size_t kMaxKeptExtents = 65536;

struct GlyphKey {
  uint64_t face = 0;
  uint64_t weightBits = 0;
  uint32_t glyph = 0;

  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const { return mixHash(k.glyph, {k.face, k.weightBits}); }
};

struct KeptExtents {
  bool inked = false;  // extents found, with a width and a height
  hb_glyph_extents_t extents{};
};

const KeptExtents& extentsOf(const Font::Impl& f, uint32_t glyph) {
  thread_local std::unordered_map<GlyphKey, KeptExtents, GlyphKeyHash> kept;
  const FontKey font = fontKey(f);
  const GlyphKey key{font.face, font.weightBits, glyph};
  if (const auto found = kept.find(key); found != kept.end()) return found->second;
  KeptExtents e;
  e.inked = hb_font_get_glyph_extents(f.font, glyph, &e.extents) && e.extents.width != 0 && e.extents.height != 0;
  if (kept.size() >= kMaxKeptExtents) kept.clear();
  return kept.emplace(key, e).first->second;
}

}  // namespace

bool Font::shape(std::string_view utf8, GlyphRun* run) const {
  if (!run) return false;
  run->glyphs.clear();
  run->advance = 0.0;
  if (!impl_ || utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  thread_local ShapedText key;
  const FontKey font = fontKey(*impl_);
  key.face = font.face;
  key.weightBits = font.weightBits;
  key.text.assign(utf8);
  ShapedRuns& runs = shapedRuns();
  auto found = runs.find(key);
  if (found == runs.end()) {
    UnitRun shaped;
    if (!shapeWith(*impl_, utf8, &shaped)) return false;
    if (runs.size() >= kMaxShapedRuns) runs.clear();
    found = runs.emplace(key, std::move(shaped)).first;
  }
  const double k = impl_->k;
  const UnitRun& units = found->second;
  run->glyphs.reserve(units.glyphs.size());
  for (const UnitGlyph& g : units.glyphs) run->glyphs.push_back({g.glyph, g.x * k, -g.y * k});
  run->advance = units.advance * k;
  return true;
}

TextMetrics Font::metrics(const GlyphRun& run) const {
  TextMetrics m;
  m.advance = run.advance;
  if (!impl_) return m;
  bool any = false;
  for (const GlyphPlacement& g : run.glyphs) {
    const KeptExtents& kept = extentsOf(*impl_, g.glyph);
    if (!kept.inked) continue;
    const hb_glyph_extents_t& e = kept.extents;
    // Extents are y-up from the glyph origin: the top is y_bearing, the height is negative.
    const Box b{g.x + e.x_bearing * impl_->k, g.y - e.y_bearing * impl_->k, g.x + (e.x_bearing + e.width) * impl_->k,
                g.y - (e.y_bearing + e.height) * impl_->k};
    m.boundingBox = any ? unite(m.boundingBox, b) : b;
    any = true;
  }
  return m;
}

double Font::advance(std::string_view utf8) const {
  GlyphRun run;
  return shape(utf8, &run) ? run.advance : 0.0;
}

void Font::appendOutlines(const GlyphRun& run, double x, double y, Path* path) const {
  if (!impl_ || !path) return;
  for (const GlyphPlacement& g : run.glyphs) appendGlyphOutline(impl_->font, g.glyph, x + g.x, y + g.y, impl_->k, path);
}

void appendGlyphOutline(hb_font_t* font, uint32_t glyph, double x, double y, double k, Path* path) {
  OutlineSink sink{path, x, y, k};
  hb_font_get_glyph_shape(font, glyph, outlineFuncs(), &sink);
}

hb_font_t* makeHbFont(const FontFace& face, double weight) {
  hb_font_t* font = hb_font_create(face.impl()->face);
  const int scale = face.unitsPerEm() * kHbUnitsPerFontUnit;
  hb_font_set_scale(font, scale, scale);
  if (std::isfinite(weight)) {
    const hb_variation_t wght{HB_TAG('w', 'g', 'h', 't'), static_cast<float>(weight)};
    hb_font_set_variations(font, &wght, 1);
  }
  hb_font_make_immutable(font);
  return font;
}

}  // namespace ot
