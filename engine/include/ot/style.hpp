#pragma once

#include <cstdint>
#include <string>

#include "ot/rgba.hpp"

namespace ot {

// Style of the world map, filled once per frame from the effect's parameters. Lengths marked
// "px at 1080" are pixels at an output height of 1080 lines; the world map multiplies them by
// view height / 1080. A new record holds the defaults below.
struct MapStyle {
  int32_t landStyle = 0;  // 0 flat, 1 shaded, 2 dots, 3 night lights, 4 mesh, 5 raised; others flat
  int32_t shadeBy = 0;    // ot::ShadeBy
  double shadeContrast = 0.7;
  double extrudeHeight = 18;  // px at 1080
  double sidewallBrightness = 0.45;
  double dotSpacing = 11;  // px at 1080
  double dotSize = 2.6;    // px at 1080; also the size of a night light
  int32_t lightsPerCountry = 40;
  Rgba lightColour{1, 0.85, 0.55, 0.95};
  int32_t meshDensity = 7;
  Rgba waterColour{0.118, 0.125, 0.137, 1};
  Rgba landColour{0.929, 0.918, 0.898, 1};
  Rgba markColour{0.91, 0.137, 0.102, 1};
  bool fillWater = true;
  std::string markCountry;
  bool onlyHighlighted = false;
  bool markGlow = false;
  double glowSize = 40;  // px at 1080
  double glowGain = 1;
  double glowPulse = 0;
  double glowPulseSpeed = 1;  // pulses per second
  double time = 0;            // seconds
  bool vignette = false;
  double vignetteAmount = 0.7;
  double vignetteWidth = 0.55;
  double vignetteSoftness = 0.6;
  Rgba vignetteColour{0, 0, 0, 1};
  std::string countryColours;
  std::string countryValues;
  Rgba valueLowColour{0.15, 0.25, 0.45, 1};
  Rgba valueHighColour{0.95, 0.35, 0.25, 1};
  double valueMin = 0;
  double valueMax = 0;
  double dimOthers = 0;
  bool dayNight = false;
  int32_t dnYear = 2026;
  int32_t dnMonth = 6;
  int32_t dnDay = 21;
  double dnHour = 12;  // UTC
  double dnDarkness = 0.6;
  double dnTwilight = 8;  // degrees
  Rgba dnColour{0.01, 0.03, 0.1, 1};
  bool starsShow = false;
  int32_t starCount = 400;
  Rgba starColour{1, 1, 1, 0.9};
  bool sunShow = false;
  Rgba sunColour{1, 0.92, 0.7, 1};
  double sunSize = 60;  // px at 1080
  bool landGradient = false;
  Rgba landColour2{0.55, 0.58, 0.62, 1};
  double grain = 0;
  double grainSize = 1;  // px at 1080
  int32_t vignetteShape = 0;
  double vignetteAngle = 0;  // degrees
  double vignetteLength = 2.5;
  bool depthBlur = false;
  double depthBlurAmount = 0.6;
  double focusPlane = 0;
  bool landShadow = false;
  double shadowSize = 24;     // px at 1080
  double shadowOffsetX = 0;   // px at 1080
  double shadowOffsetY = 14;  // px at 1080
  double shadowOpacity = 0.55;
  Rgba shadowColour{0, 0, 0, 1};
  int32_t gridMode = 0;   // 0 none, 1 graticule, 2 screen grid
  int32_t gridStyle = 0;  // ot::GridStyle
  double graticuleSpacing = 20;  // degrees
  int32_t gridDivisions = 16;
  double gridAspect = 16.0 / 9.0;
  double graticuleWidth = 1;  // px at 1080
  Rgba graticuleColour{1, 1, 1, 0.18};
  bool graticuleSpecial = false;
  Rgba graticuleSpecialColour{1, 1, 1, 0.38};
  bool gridAboveLand = false;
  bool drawBorders = false;
  double borderWidth = 1.2;  // px at 1080
  Rgba borderColour{1, 1, 1, 0.55};
  bool borderGlow = false;
  double borderGlowSize = 18;  // px at 1080
  double borderGlowGain = 1;
  bool landOutline = false;
  double landOutlineWidth = 1.5;  // px at 1080
  Rgba landOutlineColour{0, 0, 0, 0.6};
  double opacity = 1;
  int32_t anaglyph = 0;        // ot::Anaglyph
  double anaglyphOffset = 6;  // px at 1080
  bool drawLakes = true;
  bool lakesUseWaterColour = true;
  Rgba lakeColour{0.118, 0.125, 0.137, 1};
};

}  // namespace ot
