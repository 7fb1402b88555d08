#pragma once

#include <string>

namespace ot {

// Texts and values of the navigation display.

// Opacity, progress and colour channels: not a number, infinite or negative counts as 0, above 1 as 1.
double clampHudUnit(double v);

// At most 512 bytes of `text`: control bytes become spaces, broken or stray UTF-8 bytes are
// dropped, and a character that would cross the limit ends the text.
std::string sanitiseHudText(const std::string& text);

// "—" unless 0 < metres <= 1e9; "999 m" below one kilometre, "12,3 km" below 100 km, else "100 km".
std::string hudDistanceText(double metres);

// The progress as whole percent, "12 %"; progress outside 0..1 (or not a number) is clamped.
std::string hudPercentText(double progress);

// The map's turn angle in [0, 360), 0 when not finite.
double hudAngle(double rotationDegrees);

// The angle in whole degrees, "270°".
std::string hudAngleText(double theta);

// "53,5511° N": four decimals and the hemisphere letter; "—" when not finite or beyond the limit.
std::string hudCoordinateText(double value, double limit, const char* positive, const char* negative);

}  // namespace ot
