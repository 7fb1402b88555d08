#pragma once
// Country names and world places by map scale. Every name gets, once, the range of map scales
// over which it is shown: it starts where the name stands clear of every more important name
// shown there and ends only where its detail level ends, so zooming in never takes a name away
// and a view shows the same names whatever the frame's size, render scale or animation. A frame
// then shows the names whose range holds its scale (where the map bends, its scale about the
// name's point), and only takes away what the ranges cannot foresee (panels, station names, the
// globe's rim, a turned or tilted map, a name pushed inside the frame onto another).
//
// Sizes and positions are pixels at 1080 lines. The map scale is the length of one turn of
// longitude (360 degrees) in those pixels at the view's centre.

#include <memory>
#include <string>
#include <vector>

#include "ot/geometry2d.hpp"
#include "ot/label_style.hpp"
#include "ot/labels.hpp"

namespace ot {

class FontFace;
class LabelSpace;
class Projector;
struct Dataset;
struct View;

// A detail level's data set and the view scales (View::scale) over which the map draws it.
struct LevelSpan {
  const Dataset* data = nullptr;
  double from = 0.0;
  double to = 0.0;
  bool operator==(const LevelSpan&) const = default;
};

// Everything the ranges depend on. Two equal settings give equal ranges.
struct WorldNameSettings {
  int projection = 0;
  // Frame width over height: the detail levels and the zoom windows go by the frame's width.
  double aspect = 16.0 / 9.0;
  bool labelsOn = false;
  LabelStyle labels;
  std::string markCountry;                // marked countries come first
  std::vector<LevelSpan> countryLevels;   // coarsest first
  bool placesOn = false;
  PlaceStyle places;
  std::vector<LevelSpan> placeLevels;     // coarsest first
};

// Whether two settings give the same ranges: the values the ranges read, colours left aside.
bool giveSameRanges(const WorldNameSettings& a, const WorldNameSettings& b);

enum class WorldNameKind { Country, Dot, PlaceName };

// One name (or a place's dot) with its range. Boxes and the text's start are relative to the
// named point; a country name that grows with the zoom has them at growth 1.
struct WorldName {
  WorldNameKind kind = WorldNameKind::Country;
  std::string text;
  double lon = 0.0;
  double lat = 0.0;
  double size = 0.0;  // font size
  Vec2 origin;        // baseline start
  Box box;            // the space it takes (a place's name: with its dot)
  Box inkBox;         // a place's name: its text alone
  Box frame;          // a boxed country name: the rectangle behind it
  bool grows = false;
  Vec2 pad;           // the part of a growing name's box that keeps its size
  double lo = 0.0;    // the map scales its level (and own rules) allow
  double hi = 0.0;
  double from = 0.0;  // shown at map scales from <= z < to
  double to = 0.0;
  int dot = -1;       // a place's name: its dot's index
  std::vector<int> records;  // a country: its record in each of the country levels, or -1
  bool isShown(double z) const { return from <= z && z < to; }
};

struct WorldNameRanges {
  WorldNameSettings settings;
  std::vector<WorldName> names;  // every name, in order of precedence
};

// Where a name stands and the map scales its level allows, known before its range is worked out.
struct NameBounds {
  double lon = 0.0;
  double lat = 0.0;
  double lo = 0.0;
  double hi = 0.0;
};

// Map scale of a view (pixels at 1080 lines per turn at its centre) for a frame of `aspect`.
double mapScaleOf(int projection, double aspect, double viewScale);
double mapScaleOf(const View& view);

// The growth at map scale z of a country name of font size `size` at growth 1: 1 at constant
// size, else with the square root of the view's scale, up to 400 pixels.
double nameGrowth(const WorldNameSettings& settings, double size, double z);

// Works out every name's range. Costs some milliseconds per thousand names; call it once per
// settings.
std::shared_ptr<const WorldNameRanges> computeWorldNameRanges(const WorldNameSettings& settings,
                                                              const FontFace& face);

// The ranges of one set of settings, worked out as frames ask for them. A name's range depends
// only on the names before it in order of precedence that it may meet where both may show, so a
// frame's names are worked out with those alone: what is worked out is what working out every name
// at once gives, and the work is kept for the next frames.
class WorldNameRangeWork {
 public:
  WorldNameRangeWork(const WorldNameSettings& settings, const FontFace& face);
  ~WorldNameRangeWork();
  WorldNameRangeWork(const WorldNameRangeWork&) = delete;
  WorldNameRangeWork& operator=(const WorldNameRangeWork&) = delete;

  const WorldNameSettings& settings() const;
  // Every name's point and the scales its level allows, in order of precedence.
  const std::vector<NameBounds>& bounds() const;
  // Works out the ranges of the names `needed` (in order of precedence) and of the names they
  // depend on. Threads may ask at once; one works at a time.
  void workOut(const std::vector<int>& needed);
  // Name i (in order of precedence) with its range, once a call of workOut that asked for it (or
  // for a name that depends on it) returned; null before. Ask only for such names: the others are
  // written while the work goes on.
  const WorldName* name(int i) const;

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};

// The frame's country names and places: those whose range holds the scale (about their point)
// and whose point is on the frame, less those the taken space or the view's bending takes away.
// The space gains every kept box. *removed (when given) counts the names taken away.
struct WorldNameLayers {
  TextLayer countries;
  TextLayer places;
};
// The colours come from `labels` and `places`; everything else from the ranges' settings. The work
// works out the names the frame may show first.
WorldNameLayers placeWorldNames(WorldNameRangeWork& work, const Projector& projector, const View& view,
                                const LabelStyle& labels, const PlaceStyle& places, const FontFace& face,
                                LabelSpace& space, int* removed);
WorldNameLayers placeWorldNames(const WorldNameRanges& ranges, const Projector& projector, const View& view,
                                const LabelStyle& labels, const PlaceStyle& places, const FontFace& face,
                                LabelSpace& space, int* removed);

}  // namespace ot
