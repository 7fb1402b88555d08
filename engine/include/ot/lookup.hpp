#pragma once
// Free-text names of countries and places resolved against the loaded data sets.

#include <cstdint>
#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace ot {

struct ResolvedName {
    int32_t index = -1;              // record index in `dataset`; -1 when nothing matched
    bool isPlace = false;            // a place of a places set, not a country
    const Dataset* dataset = nullptr;  // the set holding the record; null when nothing matched
    // For a country: every country record the name stands for (countriesNamed), `index` first.
    std::vector<int> countries;
};

// The `kind` text of a world place that is a country's capital (Natural Earth's feature class).
constexpr char kCapitalKind[] = "Admin-0 capital";

// The capital of the country whose ISO code is `iso` among `places`: the most populous when the
// country has several, the first of equals; -1 when none is known.
int capitalOf(const Dataset& places, const char* iso);

// Resolves `query` in this order, the first match winning: exact country (ISO codes included) or
// continent or region; exact regional place when `preferRegional`; exact world place; exact
// regional place otherwise; partial country (with every country whose name holds the query);
// partial world place; partial regional place. Null or empty sets are skipped.
ResolvedName resolveName(const Dataset& world, const Dataset* worldPlaces, const std::string& query,
                         const Dataset* regionalPlaces, bool preferRegional);

}  // namespace ot
