/*
 * Maps every number and whole-number id of the page groups to its declared range. Each
 * curve-controls row expands into its four point ids, formed from the row id and each suffix.
 */
#include "params/declared_ranges.hpp"

#include <map>
#include <string>

#include "params/builders.hpp"

namespace params {
namespace {

using RangeMap = std::map<std::string, Range, std::less<>>;

RangeMap collectRanges() {
    RangeMap ranges;
    for (const Group* group : pageGroups()) {
        for (const Row& row : group->rows) {
            if (row.kind == Kind::Double || row.kind == Kind::Integer) {
                // emplace keeps the first range when an id repeats.
                ranges.emplace(row.id, row.range);
            } else if (row.kind == Kind::CurveControls) {
                for (const CurvePoint& point : curvePoints()) ranges.emplace(std::string(row.id) + point.suffix, point.range);
            }
        }
    }
    return ranges;
}

} // namespace

const Range* declaredRange(std::string_view id) {
    // Built once, on first use. The returned pointers stay valid because the map is never changed
    // afterwards.
    static const RangeMap ranges = collectRanges();
    const auto found = ranges.find(id);
    return found == ranges.end() ? nullptr : &found->second;
}

} // namespace params
