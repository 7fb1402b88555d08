#pragma once
// The comma lists of names in the style records: the places to show, the route's stations and
// the rows of the information box. Each name costs a look-up in every frame, so a list is cut
// to a length far beyond what anyone types by hand, and a name given again is used once.

#include <cstddef>
#include <string>
#include <vector>

namespace ot {

// The road router takes 32 stations; hand-made lists stay well below this.
inline constexpr std::size_t kMaxListNames = 256;

enum class Repeats {
    merged,            // a name given again anywhere is dropped
    mergedWhenAdjacent  // only a name right after the same name is dropped (a round trip keeps its return)
};

struct NameList {
    std::vector<std::string> names;
    std::size_t repeats = 0;  // names dropped as repeats
    std::size_t leftOut = 0;  // names dropped past kMaxListNames
};

// Splits at every comma, trims spaces, tabs, carriage returns and line feeds, drops empty pieces
// and repeats, and keeps the first kMaxListNames names that remain, in their order.
NameList boundedNameList(const std::string& text, Repeats repeats);

// The names joined by ", ": a list text that splits into them again.
std::string joinedNames(const std::vector<std::string>& names);

}  // namespace ot
