// Drawing of the texts a layer kept: frame or halo under each text, the text, then the dots.

#include <memory>
#include <utility>

#include "ot/context.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/labels.hpp"
#include "ot/path.hpp"
#include "ot/text_ground.hpp"

namespace ot {

namespace {

// Halos in the ground's tone for the texts without outline or box of their own; only for those
// something crosses when `crossedOnly`.
void haloInGroundTone(TextLayer* layer, const Image& ground, double width, bool crossedOnly) {
  for (PlacedText& t : layer->texts) {
    if (t.framed || t.haloWidth > 0) continue;
    const GroundHalo halo = groundToneHalo(ground, t.box, t.fill);
    if (!halo.needed || (crossedOnly && !halo.crossed)) continue;
    t.halo = halo.colour;
    t.haloWidth = width;
    if (halo.tones.empty()) continue;
    // On areas it reads on unalike, each part of the halo takes its own area's tone.
    const Box reach{t.box.x0 - width, t.box.y0 - width, t.box.x1 + width, t.box.y1 + width};
    auto tones = std::make_shared<Image>(haloToneImage(ground, reach, halo, &t.haloTonesAt));
    if (!tones->isEmpty()) t.haloTones = std::move(tones);
  }
}

}  // namespace

void haloOnUnreadableGround(TextLayer* layer, const Image& ground, double sizeFactor) {
  haloInGroundTone(layer, ground, groundHaloWidth(sizeFactor), false);
}

void knockOutLinesUnder(TextLayer* layer, const Image& ground, double width) {
  haloInGroundTone(layer, ground, width, true);
}

void drawTextLayer(Context& ctx, const FontFace& face, const TextLayer& layer) {
  Font font;
  for (const PlacedText& t : layer.texts) {
    if (font.isEmpty() || font.size() != static_cast<float>(t.size)) {
      if (!font.create(face, static_cast<float>(t.size))) continue;
    }
    if (t.framed) {
      Path frame;
      frame.addBox(t.frame);
      ctx.setFillStyle(t.halo);
      ctx.fillPath(frame);
      ctx.save();
      ctx.setStrokeWidth(t.frameWidth);
      ctx.setStrokeStyle(t.fill);
      ctx.strokePath(frame);
      ctx.restore();
    } else if (t.haloWidth > 0) {
      ctx.setStrokeWidth(t.haloWidth);
      if (t.haloTones)
        ctx.setStrokeStyle(*t.haloTones, t.haloTonesAt.x, t.haloTonesAt.y);
      else
        ctx.setStrokeStyle(t.halo);
      ctx.strokeGlyphRun(t.origin.x, t.origin.y, font, t.run);
    }
    ctx.setFillStyle(t.fill);
    ctx.fillGlyphRun(t.origin.x, t.origin.y, font, t.run);
  }
  if (layer.dots.empty()) return;
  Path dots;
  for (const Vec2& d : layer.dots) dots.addCircle(d.x, d.y, layer.dotRadius);
  ctx.setFillStyle(layer.dotColour);
  ctx.fillPath(dots);
}

}  // namespace ot
