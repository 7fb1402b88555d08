#pragma once

#include <cstdint>

#include "ot/dataset.hpp"

namespace ot {

class Context;
class Projector;
struct MapStyle;
struct View;

// Where the sun stands in the zenith at a date (month 1 … 12) and an hour in UTC, by a
// low-precision solar position: longitude in [−180, 180) and latitude, in degrees.
Point subsolarPoint(int32_t year, int32_t month, int32_t day, double hourUtc);

// Darkens the night side of the Earth with style.dnColour, on the flat maps and on the globe,
// in one band or, with a twilight wider than 0.5 degrees, in twelve. Reads dayNight, dnYear,
// dnMonth, dnDay, dnHour, dnDarkness, dnTwilight and dnColour; draws with the context's current
// operator and changes none of its state.
void drawDayNight(Context& ctx, const Projector& projector, const View& view, const MapStyle& style);

}  // namespace ot
