// Drawing of the texts a layer kept: frame or halo under each text, the text, then the dots.

#include "ot/context.hpp"
#include "ot/contrast.hpp"
#include "ot/font.hpp"
#include "ot/labels.hpp"
#include "ot/path.hpp"
#include "ot/text_ground.hpp"

namespace ot {

// Only texts without a frame or halo of their own are considered, and one gets a halo only when
// some pixel under its box falls below the contrast goal against its fill. The halo's width
// follows the size factor.
void haloOnUnreadableGround(TextLayer* layer, const Image& ground, double sizeFactor) {
  for (PlacedText& t : layer->texts) {
    if (t.framed || t.haloWidth > 0) continue;
    Rgba halo;
    if (!haloForGround(groundUnder(ground, t.box, t.fill), t.fill, &halo)) continue;
    t.halo = halo;
    t.haloWidth = groundHaloWidth(sizeFactor);
  }
}

void knockOutLinesUnder(TextLayer* layer, const Image& ground, double width) {
  for (PlacedText& t : layer->texts) {
    if (t.framed || t.haloWidth > 0) continue;
    const PlainGround plain = plainGround(ground, t.box);
    // A text gets a halo only where its box shows pixels standing out from the most common colour,
    // such as lines crossing under it.
    if (!plain.crossed) continue;
    // The plain ground, made readable under the text where it is not.
    const Rgba& c = plain.colour;
    // If the plain colour already reads against the fill, haloForGround returns false and the halo
    // is the ground colour itself at the text's alpha. That hides the crossing lines without
    // changing the tone.
    if (!haloForGround(Ground{c, contrastRatio(t.fill, c)}, t.fill, &t.halo)) t.halo = {c.r, c.g, c.b, t.fill.a};
    t.haloWidth = width;
  }
}

void drawTextLayer(Context& ctx, const FontFace& face, const TextLayer& layer) {
  Font font;
  for (const PlacedText& t : layer.texts) {
    // The font is rebuilt only when the size changes between texts. A text whose font cannot be
    // made is skipped whole, halo included.
    if (font.isEmpty() || font.size() != static_cast<float>(t.size)) {
      if (!font.create(face, static_cast<float>(t.size))) continue;
    }
    if (t.framed) {
      Path frame;
      frame.addBox(t.frame);
      ctx.setFillStyle(t.halo);
      ctx.fillPath(frame);
      // Save and restore keep the frame's stroke width and style from staying set on the context.
      ctx.save();
      ctx.setStrokeWidth(t.frameWidth);
      ctx.setStrokeStyle(t.fill);
      ctx.strokePath(frame);
      ctx.restore();
    } else if (t.haloWidth > 0) {
      ctx.setStrokeWidth(t.haloWidth);
      ctx.setStrokeStyle(t.halo);
      ctx.strokeGlyphRun(t.origin.x, t.origin.y, font, t.run);
    }
    // The fill comes after the halo stroke, so the halo lies only around the letters, never over
    // them.
    ctx.setFillStyle(t.fill);
    ctx.fillGlyphRun(t.origin.x, t.origin.y, font, t.run);
  }
  // Dots go in one path after every text, so they lie above all the texts.
  if (layer.dots.empty()) return;
  Path dots;
  for (const Vec2& d : layer.dots) dots.addCircle(d.x, d.y, layer.dotRadius);
  ctx.setFillStyle(layer.dotColour);
  ctx.fillPath(dots);
}

}  // namespace ot
