// Place dots with their names, the largest places first.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "draw/label_common.hpp"
#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/font.hpp"
#include "ot/label_placement.hpp"
#include "ot/label_style.hpp"
#include "ot/labels.hpp"
#include "ot/name_list.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

// The places the style asks for: the named ones (a name without a match counts as missing; a
// long list is cut, see name_list.hpp), or every place of at least the least population.
std::vector<uint32_t> chosenPlaces(const Dataset& places, const PlaceStyle& style, int* missing) {
  std::vector<uint32_t> chosen;
  if (style.placesOnly.empty()) {
    for (size_t i = 0; i < places.records.size(); ++i)
      if (places.records[i].population >= style.placesMinPop) chosen.push_back(static_cast<uint32_t>(i));
    return chosen;
  }
  // A place is chosen once, also when two names (or a name given twice) find it.
  std::unordered_set<uint32_t> taken;
  for (const std::string& name : boundedNameList(style.placesOnly, Repeats::merged).names) {
    const int index = places.findPlace(name, false);
    if (index < 0)
      ++*missing;
    else if (taken.insert(static_cast<uint32_t>(index)).second)
      chosen.push_back(static_cast<uint32_t>(index));
  }
  return chosen;
}

}  // namespace

void drawPlaces(Context& ctx, const Dataset& places, const Projector& projector, const View& view,
                const PlaceStyle& style, const FontFace& face, int* drawn, int* missing) {
  if (drawn) *drawn = 0;
  if (missing) *missing = 0;
  if (!style.placesShow || places.records.empty()) return;

  const double w = view.width;
  const double h = view.height;
  const double o = h / 1080.0;

  int missingNames = 0;
  std::vector<uint32_t> order = chosenPlaces(places, style, &missingNames);
  if (missing) *missing = missingNames;
  sortIndices(&order, true, [&](uint32_t i) { return places.records[i].population; });

  Font font;
  const bool names = style.placesNames && !face.isEmpty() && font.create(face, static_cast<float>(o * style.placesTextSize * 15.0));
  const double r = style.placesDotSize * o / 2;
  const double clearance = o * (1.0 + std::max(style.placesOutline, 0.0) / 2);

  std::vector<Box> placed;
  Path dots;
  GlyphRun run;
  int count = 0;
  for (uint32_t index : order) {
    const CountryRecord& record = places.records[index];
    double x = 0.0;
    double y = 0.0;
    if (!projector.project(Projector::unwrapLon(record.labelLon, view.lon), record.labelLat, &x, &y)) continue;
    if (!(x >= 0 && x <= w && y >= 0 && y <= h)) continue;

    const Box dotBox{x - 2 * r, y - 2 * r, x + 2 * r, y + 2 * r};
    if (touchesOrOverlapsAny(dotBox, placed)) continue;
    dots.addCircle(x, y, r);
    placed.push_back(dotBox);
    ++count;

    if (!names) continue;
    const char* name = labelText(places, record);
    if (name[0] == '\0' || !font.shape(name, &run)) continue;
    double originX = x + r + 5 * o;
    double baseline = y + 5 * o;
    Box box{originX, baseline - 13 * o, originX + run.advance, baseline + 3 * o};
    if (!style.keepOut.empty()) {
      Path outlines;
      font.appendOutlines(run, originX, baseline, &outlines);
      const std::optional<Box> ink = outlines.boundingBox();
      if (!ink) continue;
      const Box grown{ink->x0 - clearance, ink->y0 - clearance, ink->x1 + clearance, ink->y1 + clearance};
      const Vec2 shift = labelOffsetAroundBoxes(grown, style.keepOut, view, 2 * o, placed, 0.0);
      originX += shift.x;
      baseline += shift.y;
      box = {box.x0 + shift.x, box.y0 + shift.y, box.x1 + shift.x, box.y1 + shift.y};
    }
    if (touchesOrOverlapsAny(box, placed)) continue;

    if (style.placesOutline > 0) {
      ctx.setStrokeWidth(o * style.placesOutline);
      ctx.setStrokeStyle(style.placesOutlineColour);
      ctx.strokeGlyphRun(originX, baseline, font, run);
    }
    ctx.setFillStyle(style.placesTextColour);
    ctx.fillGlyphRun(originX, baseline, font, run);
    placed.push_back(box);
  }
  // The dots go on top of every name.
  if (!dots.isEmpty()) {
    ctx.setFillStyle(style.placesDotColour);
    ctx.fillPath(dots);
  }
  if (drawn) *drawn = count;
}

}  // namespace ot
