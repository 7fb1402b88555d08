/*
 * Builds one border line item for each pair of countries from a shared-arc topology. Every arc is
 * tallied by the features whose rings reference it, and only arcs used by exactly two features
 * count as a border between them. The arcs of each pair are chained end to end, rounded to the
 * container grid with repeats dropped, and stored as open rings of a single item named by both
 * countries. The label sits at the middle point of the line with the most points.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "layers.hpp"
#include "rings.hpp"

namespace worlddata {

namespace {

// Exact comparison is enough because chained pieces reuse the same arc coordinates at their shared
// ends.
bool samePoint(const ot::Point& a, const ot::Point& b) {
    return a.lon == b.lon && a.lat == b.lat;
}

// Joins lines that meet end to end into as few lines as possible.
std::vector<Ring> chain(std::vector<Ring> pieces) {
    // Greedy: each unused piece starts a line, then passes over all pieces attach any piece whose
    // end matches either end of the line, reversed when needed and without the shared point, until
    // a pass adds nothing. Example: line [p,q] and piece [r,q] match back to back, giving [p,q,r].
    std::vector<Ring> lines;
    std::vector<bool> used(pieces.size(), false);
    for (size_t start = 0; start < pieces.size(); ++start) {
        if (used[start]) continue;
        used[start] = true;
        Ring line = pieces[start];
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t k = 0; k < pieces.size(); ++k) {
                if (used[k]) continue;
                Ring& piece = pieces[k];
                if (samePoint(line.back(), piece.front())) {
                    line.insert(line.end(), piece.begin() + 1, piece.end());
                } else if (samePoint(line.back(), piece.back())) {
                    line.insert(line.end(), piece.rbegin() + 1, piece.rend());
                } else if (samePoint(line.front(), piece.back())) {
                    line.insert(line.begin(), piece.begin(), piece.end() - 1);
                } else if (samePoint(line.front(), piece.front())) {
                    line.insert(line.begin(), piece.rbegin(), piece.rend() - 1);
                } else {
                    continue;
                }
                used[k] = true;
                grew = true;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

std::vector<ot::OtdItem> buildBorders(const Topology& topo) {
    // Which countries use each arc.
    std::vector<std::set<size_t>> users(topo.arcs.size());
    for (size_t f = 0; f < topo.features.size(); ++f) {
        for (const auto& polygon : topo.features[f].polygons) {
            for (const auto& ring : polygon) {
                for (const int ref : ring) {
                    // A negative reference names arc ~ref, so -1 is arc 0 and -3 is arc 2;
                    // references past the arc list are ignored.
                    const size_t arc = ref < 0 ? size_t(~ref) : size_t(ref);
                    if (arc < users.size()) users[arc].insert(f);
                }
            }
        }
    }
    std::map<std::pair<size_t, size_t>, std::vector<Ring>> byPair;
    for (size_t arc = 0; arc < users.size(); ++arc) {
        // Coast arcs with one user, and arcs with more than two, are skipped; the ordered set
        // makes the key (lower, higher) whatever the ring order.
        if (users[arc].size() != 2) continue;
        byPair[{*users[arc].begin(), *users[arc].rbegin()}].push_back(topo.arcs[arc]);
    }

    std::vector<ot::OtdItem> items;
    for (auto& [pair, pieces] : byPair) {
        ot::OtdItem item;
        std::vector<std::string> names{topo.features[pair.first].name, topo.features[pair.second].name};
        // Sorting makes the name independent of which feature index is lower.
        std::sort(names.begin(), names.end());
        item.name = names[0] + " / " + names[1];
        size_t longest = 0;
        for (Ring& line : chain(std::move(pieces))) {
            // Round to the container's grid and drop repeats; a loop keeps its closing point.
            Ring clean;
            for (const auto& p : line) {
                const ot::Point r{std::round(p.lon * kQuantization) / kQuantization,
                                  std::round(p.lat * kQuantization) / kQuantization};
                if (clean.empty() || !samePoint(clean.back(), r)) clean.push_back(r);
            }
            // A line that rounds down to a single point is dropped.
            if (clean.size() < 2) continue;
            // A straight two-point border gets its midpoint: lines under 3 points are not drawn.
            if (clean.size() == 2) {
                // The longitude difference is taken the short way round: from 179 to -179 it is
                // +2, giving 180 before wrapLon, not 0.
                const ot::Point mid{wrapLon(clean[0].lon + std::remainder(clean[1].lon - clean[0].lon, 360.0) / 2),
                                    (clean[0].lat + clean[1].lat) / 2};
                clean.insert(clean.begin() + 1, mid);
            }
            // Ties keep the first line's label.
            if (clean.size() > longest) {
                longest = clean.size();
                item.labelLon = float(clean[clean.size() / 2].lon);
                item.labelLat = float(clean[clean.size() / 2].lat);
            }
            ot::OtdRing ring;
            ring.points = std::move(clean);
            ring.flags = ot::kRingOpen;
            ring.part = uint32_t(item.rings.size());
            item.rings.push_back(std::move(ring));
        }
        // A pair whose lines all collapsed yields no item.
        if (!item.rings.empty()) items.push_back(std::move(item));
    }
    return items;
}

}  // namespace worlddata
