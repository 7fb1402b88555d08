/*
 * Checks how toBl packs an Rgba into a 32-bit word with alpha in the top byte and red, green and
 * blue below it: each channel is scaled by 255, rounded, clamped to 0..255, and NaN counts as 0. A
 * second test checks the values a default MapStyle starts with, and that a copy's string fields
 * can change without touching the original's.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ot/rgba.hpp"
#include "ot/style.hpp"

namespace ot {
namespace {

TEST(Colour, ConversionRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Rgba colour;
    uint32_t argb;
  };
  // For example, green 0.5 gives 127.5, which rounds up to 0x80. Red -0.2 clamps to 0x00, green
  // 1.3 to 0xFF, and alpha 0.5 again gives 0x80. Infinities clamp the same way as out-of-range
  // values.
  const Case cases[] = {
      {{1, 0.5, 0, 1}, 0xFFFF8000u},
      {{-0.2, 1.3, 0.999, 0.5}, 0x8000FFFFu},
      {{0, 0, 0, 0}, 0x00000000u},
      {{0.001, 0.0019, 0.002, 0.998}, 0xFE000001u},  // 0.2549 and 0.4845 round down, 0.51 up
      {{nan, 0.5, nan, nan}, 0x00008000u},           // NaN becomes 0
      {{inf, -inf, 2, 1}, 0xFFFF00FFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.argb);
    EXPECT_EQ(toBl(c.colour), c.argb);
  }
}

TEST(MapStyle, DefaultsAndIndependentCopies) {
  MapStyle style;
  EXPECT_EQ(style.landStyle, 0);
  EXPECT_EQ(toBl(style.waterColour), toBl(Rgba{0.118, 0.125, 0.137, 1}));
  EXPECT_TRUE(style.fillWater);
  EXPECT_EQ(style.dnYear, 2026);
  EXPECT_DOUBLE_EQ(style.gridAspect, 16.0 / 9.0);
  EXPECT_TRUE(style.drawLakes);
  EXPECT_DOUBLE_EQ(style.anaglyphOffset, 6);

  style.markCountry = "Deutschland";
  style.countryColours = "Frankreich:blau";
  style.countryValues = "Italien:3";
  // Changing all three strings of the copy afterwards must leave the original's strings as they
  // were.
  MapStyle copy = style;
  copy.markCountry += ", Polen";
  copy.countryColours.clear();
  copy.countryValues = "x";
  EXPECT_EQ(style.markCountry, "Deutschland");
  EXPECT_EQ(style.countryColours, "Frankreich:blau");
  EXPECT_EQ(style.countryValues, "Italien:3");
}

}  // namespace
}  // namespace ot
