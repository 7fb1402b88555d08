// What a text stands on, read from the frame: the least readable pixel under its box decides
// whether it gets a halo, and the halo reads at 4.5:1; a name's halo takes the tone of the area it
// stands on, not of the lines crossing it, at any scale; a name on the globe lies inside the
// visible disc; a country and a city of one name are one name in capitals or not.
#include <gtest/gtest.h>

#include "ot/context.hpp"
#include "ot/contrast.hpp"
#include "ot/image.hpp"
#include "ot/label_space.hpp"
#include "ot/labels.hpp"
#include "ot/projector.hpp"
#include "ot/text_ground.hpp"
#include "ot/view.hpp"

namespace ot::test {
namespace {

// 100 x 40 pixels of light grey with a dark block in the right half.
Image twoGrounds(const Rgba& dark) {
  Image image(100, 40);
  Context ctx(image);
  ctx.setFillStyle(Rgba{0.9, 0.9, 0.9, 1});
  ctx.fillRect(0, 0, 100, 40);
  ctx.setFillStyle(dark);
  ctx.fillRect(60, 0, 40, 40);
  return image;
}

TEST(TextGround, TheLeastReadablePixelDecidesTheHalo) {
  const Rgba darkText{0.09, 0.1, 0.12, 1};
  const Rgba darkGround{0.1, 0.1, 0.12, 1};
  const Image image = twoGrounds(darkGround);
  struct Case {
    const char* what;
    Box box;
    bool halo;
  };
  const Case cases[] = {
      {"on the light part only", {5, 5, 50, 35}, false},
      {"reaching into the dark part", {5, 5, 70, 35}, true},
      {"on the dark part only", {65, 5, 95, 35}, true},
      {"off the image", {200, 5, 300, 35}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ground ground = groundUnder(image, c.box, darkText);
    Rgba halo;
    EXPECT_EQ(haloForGround(ground, darkText, &halo), c.halo);
    if (c.halo) {
      EXPECT_LT(ground.lowestRatio, 1.2);
      EXPECT_GE(contrastRatio(darkText, halo), 4.5);
      EXPECT_EQ(halo.a, darkText.a);
    }
  }
}

TEST(TextGround, AGroundJustOverTheFloorStillGetsAHalo) {
  // Letters' edges blend with a ground at 3.2:1 and read under 3 there.
  const Rgba text{1, 1, 1, 1};
  Rgba ground{0.5, 0.5, 0.5, 1};
  ASSERT_GT(contrastRatio(text, ground), 3.0);
  ASSERT_LT(contrastRatio(text, ground), 4.5);
  const Image image = twoGrounds(ground);
  Rgba halo;
  EXPECT_TRUE(haloForGround(groundUnder(image, {65, 5, 95, 35}, text), text, &halo));
  EXPECT_GE(contrastRatio(text, halo), 4.5);
}

TEST(TextGround, ALineCrossingANameStopsShortOfIt) {
  // Dark ground with a bright line across it at x 40..42, from top to bottom.
  const Rgba ground{0.02, 0.05, 0.08, 1};
  Image image(100, 40);
  Context ctx(image);
  ctx.setFillStyle(ground);
  ctx.fillRect(0, 0, 100, 40);
  ctx.setFillStyle(Rgba{0.24, 0.78, 1, 1});
  ctx.fillRect(40, 0, 2, 40);
  ctx.end();
  const Rgba text{0.35, 0.84, 1, 1};
  struct Case {
    const char* what;
    Box box;
    bool framed;
    double outline;
    bool knockedOut;
  };
  const Case cases[] = {
      {"across the line", {20, 10, 80, 30}, false, 0, true},
      {"beside the line", {50, 10, 95, 30}, false, 0, false},
      {"in a box of its own", {20, 10, 80, 30}, true, 0, false},
      {"with an outline of its own", {20, 10, 80, 30}, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextLayer layer;
    PlacedText t;
    t.box = c.box;
    t.fill = text;
    t.framed = c.framed;
    t.haloWidth = c.outline;
    layer.texts.push_back(t);
    knockOutLinesUnder(&layer, image, 7.0);
    const PlacedText& out = layer.texts.front();
    EXPECT_EQ(out.haloWidth == 7.0, c.knockedOut);
    if (c.knockedOut) {
      // The halo is the plain ground, not the line, and keeps the text's alpha.
      EXPECT_NEAR(out.halo.r, ground.r, 0.01);
      EXPECT_NEAR(out.halo.g, ground.g, 0.01);
      EXPECT_NEAR(out.halo.b, ground.b, 0.01);
      EXPECT_DOUBLE_EQ(out.halo.a, 1.0);
    }
  }
}

// Light land with dark water below y 40 * scale and a dark border across it at x 40 * scale, one
// pixel wide per scale: the same map drawn at `scale` times the size.
Image landWithBorder(int scale) {
  Image image(100 * scale, 60 * scale);
  Context ctx(image);
  ctx.setFillStyle(Rgba{0.96, 0.95, 0.92, 1});
  ctx.fillRect(0, 0, 100 * scale, 60 * scale);
  ctx.setFillStyle(Rgba{0.1, 0.12, 0.2, 1});
  ctx.fillRect(0, 40 * scale, 100 * scale, 20 * scale);
  ctx.setFillStyle(Rgba{0.3, 0.3, 0.3, 1});
  ctx.fillRect(40 * scale, 0, scale, 60 * scale);
  ctx.end();
  return image;
}

TEST(TextGround, AHaloIsInTheToneOfTheAreaUnderTheName) {
  const Rgba darkText{0.13, 0.13, 0.15, 1};
  const Rgba land{0.96, 0.95, 0.92, 1};
  struct Case {
    const char* what;
    Box box;
    bool halo;
    bool landTone;
  };
  const Case cases[] = {
      {"across the border", {20, 10, 80, 30}, true, true},
      {"beside the border", {50, 10, 95, 30}, false, false},
      {"across the coast", {50, 30, 95, 50}, true, false},
  };
  for (int scale : {1, 2}) {
    const Image image = landWithBorder(scale);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " at scale " << scale);
      const Box box{c.box.x0 * scale, c.box.y0 * scale, c.box.x1 * scale, c.box.y1 * scale};
      const GroundHalo halo = groundToneHalo(image, box, darkText);
      EXPECT_EQ(halo.needed, c.halo);
      if (!halo.needed) continue;
      EXPECT_GE(contrastRatio(darkText, halo.colour), 4.5);
      EXPECT_DOUBLE_EQ(halo.colour.a, darkText.a);
      if (c.landTone) {
        EXPECT_NEAR(halo.colour.r, land.r, 0.003);
        EXPECT_NEAR(halo.colour.g, land.g, 0.003);
        EXPECT_NEAR(halo.colour.b, land.b, 0.003);
      }
    }
  }
}

// A name across the coast reads on the land but not on the water: its halo is the land over the
// land, the border included, and the water lightened over the water.
TEST(TextGround, AHaloAcrossTwoAreasTakesEachOnesTone) {
  const Rgba darkText{0.13, 0.13, 0.15, 1};
  const Image image = landWithBorder(1);
  const Box box{30, 30, 95, 50};
  const GroundHalo halo = groundToneHalo(image, box, darkText);
  ASSERT_TRUE(halo.needed);
  ASSERT_EQ(halo.tones.size(), 2u);
  Vec2 corner;
  const Image tones = haloToneImage(image, {26, 26, 99, 54}, halo, &corner);
  ASSERT_FALSE(tones.isEmpty());
  EXPECT_EQ(corner.x, 26);
  EXPECT_EQ(corner.y, 26);
  const auto toneAt = [&](int x, int y) { return tones.pixelAt(x - 26, y - 26); };
  // Land, and the border on the land, in the land's own pixels.
  EXPECT_EQ(toneAt(30, 30), image.pixelAt(30, 30));
  EXPECT_EQ(toneAt(40, 30), image.pixelAt(30, 30));
  const uint32_t water = toneAt(60, 50);
  EXPECT_NE(water, image.pixelAt(60, 50));
  const Rgba waterTone{((water >> 16) & 0xFF) / 255.0, ((water >> 8) & 0xFF) / 255.0, (water & 0xFF) / 255.0, 1};
  EXPECT_GE(contrastRatio(darkText, waterTone), 4.4);
}

TEST(TextGround, NamesStayOnTheGlobesVisibleDisc) {
  View view;
  view.projection = kProjectionGlobe;
  view.width = 1280;
  view.height = 720;
  view.scale = 1.0;  // a radius of 0.45 x height: 324 pixels around (640, 360)
  struct Case {
    const char* what;
    double tiltY;
    Box box;
    bool inside;
  };
  const Case cases[] = {
      {"in the middle", 0, {600, 350, 680, 370}, true},
      {"across the right limb", 0, {920, 350, 1000, 370}, false},
      {"a corner past the limb", 0, {850, 580, 900, 600}, false},
      {"below a tilted globe's rim", 0.6, {600, 660, 680, 680}, false},
      {"in the middle of a tilted globe", 0.6, {600, 350, 680, 370}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.tiltY = c.tiltY;
    EXPECT_EQ(insideGlobe(Projector(view), c.box), c.inside);
  }
  view.projection = kProjectionEquirectangular;
  EXPECT_TRUE(insideGlobe(Projector(view), {920, 350, 1000, 370}));
}

TEST(TextGround, ANameInCapitalsIsTheSameName) {
  LabelSpace space;
  space.take({0, 0, 50, 10}, TakenKind::Text, "Luxemburg", {10, 10});
  EXPECT_TRUE(space.sameNameNear("LUXEMBURG", {20, 10}, 48));
  EXPECT_TRUE(space.sameNameNear("luxemburg", {20, 10}, 48));
  EXPECT_FALSE(space.sameNameNear("Luxemburg", {200, 10}, 48));
  EXPECT_FALSE(space.sameNameNear("Luxembourg", {20, 10}, 48));
}

}  // namespace
}  // namespace ot::test
