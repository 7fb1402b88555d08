#pragma once
// Helpers shared by the text layers (country labels, places, regional labels).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "ot/dataset.hpp"
#include "ot/geometry2d.hpp"

namespace ot {

// A record's display text: its local name when that is not empty, else its default name.
inline const char* labelText(const Dataset& data, const CountryRecord& record) {
  const char* local = data.str(record.localName);
  return local[0] != '\0' ? local : data.str(record.name);
}

inline bool touchesOrOverlapsAny(const Box& box, const std::vector<Box>& boxes) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return touchesOrOverlaps(box, b); });
}

// Whether key a sorts before key b, ascending or descending; a NaN key goes last in either
// direction, so a damaged value neither wins a place nor breaks the sort's ordering.
inline bool sortsBefore(double a, double b, bool descending) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return descending ? a > b : a < b;
}

// Sorts record indices stably by key(i), as sortsBefore orders the keys.
template <typename Key>
void sortIndices(std::vector<uint32_t>* order, bool descending, Key key) {
  std::stable_sort(order->begin(), order->end(),
                   [&](uint32_t i, uint32_t j) { return sortsBefore(key(i), key(j), descending); });
}

inline std::vector<uint32_t> allIndices(size_t count) {
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  return order;
}

}  // namespace ot
