/*
 * Picks place indexes either by a least population in record order, or by a list of names in list
 * order, skipping names that match nothing.
 */
#include "draw/world_names/place_choice.hpp"

#include <string>
#include <unordered_set>

#include "ot/dataset.hpp"
#include "ot/label_style.hpp"
#include "ot/name_list.hpp"

namespace ot {

std::vector<uint32_t> chosenPlaces(const Dataset& places, const PlaceStyle& style, int* missing) {
  std::vector<uint32_t> chosen;
  if (style.placesOnly.empty()) {
    chosen.reserve(places.records.size());
    for (size_t i = 0; i < places.records.size(); ++i)
      if (places.records[i].population >= style.placesMinPop) chosen.push_back(static_cast<uint32_t>(i));
    return chosen;
  }
  // A place is chosen once, also when two names (or a name given twice) find it.
  std::unordered_set<uint32_t> taken;
  for (const std::string& name : boundedNameList(style.placesOnly, Repeats::merged).names) {
    const int index = places.findPlace(name, false);
    if (index < 0) {
      // A null counter lets unmatched names pass uncounted.
      if (missing) ++*missing;
    } else if (taken.insert(static_cast<uint32_t>(index)).second) {
      chosen.push_back(static_cast<uint32_t>(index));
    }
  }
  return chosen;
}

}  // namespace ot
