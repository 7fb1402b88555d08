#pragma once

#include <cstdint>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

class Path;
class Projector;
struct CoastOutput;

// The engine's one way from rings to path geometry; ot::appendLayerPath is its public entry.
// With `coast` given, the coast of every closed ring drawn is added to it as well.
int32_t appendCountry(Path* path, const Dataset& set, const CountryRecord& record, const Projector& projector,
                      std::vector<Point>* scratch, int32_t* ringCount, const CoastOutput* coast = nullptr);

}  // namespace ot
