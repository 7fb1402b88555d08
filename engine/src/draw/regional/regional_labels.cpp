// Place and road names of a regional map, each with a halo, shown by zoom and kept apart.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "draw/text/label_common.hpp"
#include "draw/regional/regional_common.hpp"
#include "draw/regional/regional_label_rules.hpp"
#include "ot/contrast.hpp"
#include "ot/context.hpp"
#include "ot/label_space.hpp"
#include "ot/font.hpp"
#include "ot/label_placement.hpp"
#include "ot/labels.hpp"
#include "ot/projector.hpp"
#include "ot/regional_label_style.hpp"
#include "ot/regional_map.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

// A name half faded in would read at well under 3:1 against its halo, whatever the colours, so a
// name is written once its zoom has brought it halfway in, and then at full strength.
constexpr double kShownFade = 0.5;
constexpr double kUnrankedPlace = 100.0;
// Places a road name may take on each side of its stretch's middle.
constexpr int kSlideSteps = 4;

struct ShapedText {
  GlyphRun run;
  double width = 0.0;  // advance in pixels; 0 when it could not be shaped
};

// Shapes each text once per call, however often it is tried.
class ShapeCache {
 public:
  explicit ShapeCache(const Font& font) : font_(font) {}

  const ShapedText& get(const std::string& text) {
    auto found = texts_.find(text);
    if (found != texts_.end()) return found->second;
    ShapedText shaped;
    if (font_.shape(text, &shaped.run)) shaped.width = shaped.run.advance;
    return texts_.emplace(text, std::move(shaped)).first->second;
  }

 private:
  const Font& font_;
  std::map<std::string, ShapedText> texts_;
};

// The best placement found so far for one road name.
struct Candidate {
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  double length = 0.0;
  int bucket = -1;
};

// Everything one call shares between the place and the road pass.
class LabelPass {
 public:
  LabelPass(Context& ctx, const View& view, const RegionalLabelStyle& style, double sizeFactor, LabelSpace& space)
      : ctx_(ctx), view_(view), style_(style), s_(sizeFactor), opacity_(std::min(style.opacity, 1.0)), space_(space) {
    for (const Box& b : style.keepOut) occupied_.take(b, TakenKind::Panel);
    for (const Box& b : space.boxes()) occupied_.take(b, TakenKind::Panel);
  }

  bool wasDrawn(const std::string& text) const { return drawnTexts_.count(text) != 0; }

  // A place already named by a text of the frame standing by it is not named twice; its text is
  // then spent for the roads too.
  bool namedNearby(const std::string& text, double x, double y) {
    if (!space_.sameNameNear(text, {x, y}, kSameSpotPx * s_)) return false;
    drawnTexts_.insert(text);
    return true;
  }
  int count() const { return count_; }

  // Tests and draws one label centred at (x, y), turned by `angle`; true when it was drawn. With
  // `besidePoint`, a label whose centred place is taken may step a little aside, staying by its
  // point. Where it goes hangs only on what the frame holds, so along an animation it moves and
  // shows no more often than the map and the other texts do.
  bool place(const Font& font, const std::string& text, const ShapedText& shaped, double x, double y, double angle,
             double size, const Rgba& colour, bool besidePoint = false) {
    const Vec2 anchor{x, y};
    const double width = shaped.width;
    if (!(width > 0)) return false;
    // A name whose point is off the frame is not drawn into it.
    if (!(x >= 0 && x <= view_.width && y >= 0 && y <= view_.height)) return false;
    const double c = std::fabs(std::cos(angle));
    const double n = std::fabs(std::sin(angle));
    const double halfW = 5 * s_ + (size * n + width * c) / 2;
    const double halfH = 4 * s_ + (size * c + width * n) / 2;
    Box box{x - halfW, y - halfH, x + halfW, y + halfH};
    Vec2 at{x, y};
    if (!style_.avoid.empty()) {
      const Vec2 shift = labelOffsetAroundBoxes(box, style_.avoid, view_, 2 * s_, occupied_.boxes(), 8 * s_);
      box = shifted(box, shift);
      at = {at.x + shift.x, at.y + shift.y};
    }
    Vec2 aside;
    if (!fits(box) && besidePoint && stepAside(occupied_, box, view_, 2 * s_, &aside)) {
      box = shifted(box, aside);
      at = {at.x + aside.x, at.y + aside.y};
    }
    if (!fits(box)) return false;
    draw(font, shaped, at, angle, size, colour);
    occupied_.take(box, TakenKind::Text);
    space_.take(box, TakenKind::Text, text, anchor);
    drawnTexts_.insert(text);
    ++count_;
    return true;
  }

 private:
  bool fits(const Box& box) const {
    const double edge = 8 * s_;
    if (box.x0 < edge || box.y0 < edge || box.x1 > view_.width - edge || box.y1 > view_.height - edge) return false;
    return occupied_.isFree(box);
  }

  void draw(const Font& font, const ShapedText& shaped, Vec2 at, double angle, double size, const Rgba& colour) {
    // The halo must stand out from the text whatever the look's water colour.
    const Rgba halo = readableBacking(colour, style_.haloColour);
    ctx_.save();
    ctx_.translate(at.x, at.y);
    ctx_.rotate(angle);
    ctx_.setStrokeWidth(3 * s_);
    ctx_.setStrokeStyle(colourWithAlpha(halo, halo.a * opacity_));
    ctx_.strokeGlyphRun(-shaped.width / 2, 0.29 * size, font, shaped.run);
    ctx_.setFillStyle(colourWithAlpha(colour, colour.a * opacity_));
    ctx_.fillGlyphRun(-shaped.width / 2, 0.29 * size, font, shaped.run);
    ctx_.restore();
  }

  Context& ctx_;
  const View& view_;
  const RegionalLabelStyle& style_;
  double s_;
  double opacity_;
  LabelSpace& space_;
  LabelSpace occupied_;  // the keep-out boxes, the frame's taken space and the labels of this call
  std::set<std::string> drawnTexts_;
  int count_ = 0;
};

struct Frame {
  double s;            // size factor
  double textScale;    // clamped
  GroundScale ground;  // pixels per metre at 1080 lines
  double zoom;         // tile-map zoom level, 0 on a region package
};

void drawPlaceLabels(LabelPass& pass, const RegionalMap& map, const Projector& projector, const View& view,
                     const RegionalLabelStyle& style, const FontFace& face, const Frame& frame) {
  const Dataset& places = map.places();
  Font font;
  const double size = static_cast<float>(frame.textScale * frame.s * (map.tileMap ? 16.0 : 17.0));
  if (!font.create(face, size)) return;

  std::vector<uint32_t> order = allIndices(places.records.size());
  if (map.tileMap) {
    sortIndices(&order, false, [&](uint32_t i) {
      const double rank = places.records[i].rank;
      return std::isfinite(rank) ? rank : kUnrankedPlace;
    });
  } else {
    sortIndices(&order, true, [&](uint32_t i) { return places.records[i].population; });
  }

  // A region package shows its places together, from about 0.06 pixels per metre on.
  const double sharedFade = smoothstep((frame.ground.fades - 0.06) / 0.12);
  if (!map.tileMap && !(sharedFade >= kShownFade)) return;

  ShapeCache shaped(font);
  for (uint32_t index : order) {
    const CountryRecord& record = places.records[index];
    const double fade =
        map.tileMap ? tileLabelFade(record, frame.zoom, placeMinZoom(places.str(record.kind))) : sharedFade;
    if (!(fade >= kShownFade)) continue;
    const std::string text = labelText(places, record);
    if (text.empty() || pass.wasDrawn(text)) continue;
    double x = 0.0;
    double y = 0.0;
    if (!projector.project(Projector::unwrapLon(record.labelLon, view.lon), record.labelLat, &x, &y)) continue;
    if (pass.namedNearby(text, x, y)) continue;
    pass.place(font, text, shaped.get(text), x, y, 0.0, size, style.placeTextColour, true);
  }
}

void drawRoadLabels(LabelPass& pass, const RegionalMap& map, const Projector& projector, const View& view,
                    const RegionalLabelStyle& style, const FontFace& face, const Frame& frame) {
  Font font;
  const double size = frame.textScale * frame.s * 12.5;
  if (!font.create(face, static_cast<float>(size))) return;

  const Dataset& roads = map.roadNames.records.empty() ? map.roads() : map.roadNames;
  // Road names on a region package appear between 0.28 and 0.6 pixels per metre.
  const double baseFade = smoothstep((frame.ground.fades - 0.28) / 0.32);
  const double margin = 30 * frame.s;

  ShapeCache shaped(font);
  std::map<std::string, Candidate> candidates;
  std::vector<Point> scratch;
  for (const CountryRecord& record : roads.records) {
    const std::string text = labelText(roads, record);
    if (text.empty() || pass.wasDrawn(text)) continue;
    if (!isVisible(record, projector, view, margin, true)) continue;
    const RoadPaint paint = roadPaint(roads.str(record.kind), true, frame.ground, frame.s, 1.0);
    if (map.tileMap ? paint.bucket < 0 : (paint.bucket < 1 || paint.alpha < 0.15)) continue;
    const double fade = map.tileMap ? tileLabelFade(record, frame.zoom, roadMinZoom(paint.bucket)) : baseFade;
    if (!(fade >= kShownFade)) continue;

    const Stretch stretch =
        bestStretch(roads, record, projector, view, frame.s, shaped.get(text).width + 20 * frame.s, &scratch);
    Candidate& candidate = candidates[text];
    if (stretch.length > candidate.length)
      candidate = {stretch.x, stretch.y, stretch.angle, stretch.length, paint.bucket};
  }

  // The map keeps the texts in byte order, so equal candidates always come in the same order.
  std::vector<std::pair<const std::string*, const Candidate*>> listed;
  listed.reserve(candidates.size());
  for (const auto& [text, candidate] : candidates) listed.emplace_back(&text, &candidate);
  std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
    if (a.second->bucket != b.second->bucket) return a.second->bucket > b.second->bucket;
    return a.second->length > b.second->length;
  });
  for (const auto& [text, candidate] : listed) {
    if (!(candidate->length > 0) || pass.wasDrawn(*text)) continue;
    // Where the middle of its stretch is taken, as where two streets cross, a name slides along
    // the stretch: whether it shows then hangs on the whole stretch, not on one spot of it.
    const ShapedText& shape = shaped.get(*text);
    const double slack = std::max(0.0, (candidate->length - shape.width - 20 * frame.s) / 2);
    const double ux = std::cos(candidate->angle);
    const double uy = std::sin(candidate->angle);
    for (int k = 0; k <= 2 * kSlideSteps; ++k) {
      const double along = (k % 2 == 1 ? 1 : -1) * ((k + 1) / 2) * slack / kSlideSteps;
      if (pass.place(font, *text, shape, candidate->x + along * ux, candidate->y + along * uy, candidate->angle, size,
                     style.roadTextColour))
        break;
    }
  }
}

}  // namespace

void drawRegionalLabels(Context& ctx, const RegionalMap& map, const Projector& projector, const View& view,
                        const RegionalLabelStyle& style, const FontFace& face, int* drawn) {
  LabelSpace space;
  drawRegionalLabels(ctx, map, projector, view, style, face, drawn, space);
}

void drawRegionalLabels(Context& ctx, const RegionalMap& map, const Projector& projector, const View& view,
                        const RegionalLabelStyle& style, const FontFace& face, int* drawn, LabelSpace& space) {
  if (drawn) *drawn = 0;
  if (!map.loaded || face.isEmpty() || (!style.placeLabels && !style.roadLabels) || !std::isfinite(style.textScale) ||
      !(std::isfinite(style.opacity) && style.opacity > 0))
    return;

  Frame frame;
  frame.s = regionalSizeFactor(view);
  frame.textScale = std::clamp(style.textScale, 0.5, 3.0);
  frame.ground = groundScale(projector, view);
  frame.zoom = 0.0;
  if (map.tileMap) {
    const double level = projector.pixelsPerDegree * 360.0 / (512.0 * zoomSizeFactor(view));
    if (std::isfinite(level) && level > 0) frame.zoom = std::log2(level);
  }

  // An off-screen package costs no more than this test.
  if (map.origin.records.empty() || !isVisible(map.origin.records.front(), projector, view, 30 * frame.s, true))
    return;

  LabelPass pass(ctx, view, style, frame.s, space);
  ctx.save();
  ctx.setCompOp(CompOp::SrcOver);
  ctx.setStrokeJoin(StrokeJoin::Round);
  ctx.clipToRect(0, 0, view.width, view.height);
  if (style.placeLabels) drawPlaceLabels(pass, map, projector, view, style, face, frame);
  if (style.roadLabels) drawRoadLabels(pass, map, projector, view, style, face, frame);
  ctx.restore();
  if (drawn) *drawn = pass.count();
}

}  // namespace ot
