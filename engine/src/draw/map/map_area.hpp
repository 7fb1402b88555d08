#pragma once
// The part of the frame the map covers: the globe inside its rim, a flat map between its poles.
// Effects that spread beyond the land (its shadow, its outline) are kept inside it, so nothing
// of them shows where the map ends.

namespace ot {

class Image;
class Path;
class Projector;

// Adds the map's area as one closed figure.
void addMapArea(Path* path, const Projector& projector);

// True when the map's area holds all of a frame of this size with room to spare, so that nothing
// of the frame lies outside the map; false also where that is not known.
bool mapAreaHoldsFrame(const Projector& projector, int width, int height);

// Adds what of a frame of this size lies outside the map's area, to be filled even-odd.
void addOutsideMap(Path* path, const Projector& projector, int width, int height);

// Makes every pixel of the image outside the map's area transparent.
void clearOutsideMap(Image& image, const Projector& projector);

}  // namespace ot
