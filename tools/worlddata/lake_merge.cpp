/*
 * Merges lake records in three passes: records with the same shape are dropped after the first,
 * the rest are grouped by union-find wherever two share an edge, and each group of two or more is
 * rebuilt from its edges. Edges that two records run in opposite directions cancel, so a boundary
 * between neighbours vanishes and the outline of their union remains. Groups come out in the order
 * of their first record, and a single record passes through unchanged.
 */
#include "lake_merge.hpp"

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>

namespace worlddata {

namespace {

using Key = std::pair<double, double>;

// Points compare exactly by coordinates, so two points that differ by any rounding are different
// keys.
Key keyOf(const ot::Point& p) { return {p.lon, p.lat}; }

// The ring without its closing copy of the first point and without repeated points.
Ring openRing(const Ring& ring) {
    Ring out;
    for (const ot::Point& p : ring) {
        if (out.empty() || keyOf(out.back()) != keyOf(p)) out.push_back(p);
    }
    while (out.size() > 1 && keyOf(out.front()) == keyOf(out.back())) out.pop_back();
    return out;
}

// The ring started at its smallest point, so that equal rings compare equal.
std::vector<Key> canonical(const Ring& ring) {
    std::vector<Key> keys;
    for (const ot::Point& p : ring) keys.push_back(keyOf(p));
    // Only rotation is undone, not direction: a ring and its reverse remain different shapes.
    if (!keys.empty()) std::rotate(keys.begin(), std::min_element(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::vector<std::vector<Key>> shapeOf(const LakeRecord& record) {
    std::vector<std::vector<Key>> rings;
    for (const Ring& part : record.parts) rings.push_back(canonical(openRing(part)));
    // Sorting the rings means the order of a record's parts does not affect the comparison.
    std::sort(rings.begin(), rings.end());
    return rings;
}

int findRoot(std::vector<int>* parent, int i) {
    while ((*parent)[static_cast<size_t>(i)] != i) {
        (*parent)[static_cast<size_t>(i)] = (*parent)[static_cast<size_t>((*parent)[static_cast<size_t>(i)])];
        i = (*parent)[static_cast<size_t>(i)];
    }
    return i;
}

// The edges of the records, those run both ways taken out, chained into rings.
std::vector<Ring> joinedRings(const std::vector<const LakeRecord*>& group) {
    std::map<std::pair<Key, Key>, int> edges;  // directed edge -> how many times
    std::map<Key, ot::Point> points;
    for (const LakeRecord* record : group) {
        for (const Ring& part : record->parts) {
            const Ring ring = openRing(part);
            // Rings of fewer than three distinct points add no edges.
            for (size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
                const Key a = keyOf(ring[i]);
                const Key b = keyOf(ring[(i + 1) % ring.size()]);
                points[a] = ring[i];
                // An edge that meets one already stored the other way round cancels it. For
                // squares sharing the side (1,0)-(1,1), one records (1,0)->(1,1) and the other
                // (1,1)->(1,0), so that side drops out.
                const auto reverse = edges.find({b, a});
                if (reverse != edges.end()) {
                    if (--reverse->second == 0) edges.erase(reverse);
                } else {
                    ++edges[{a, b}];
                }
            }
        }
    }
    std::multimap<Key, Key> from;  // start -> end, in order
    for (const auto& [edge, count] : edges) {
        for (int k = 0; k < count; ++k) from.emplace(edge.first, edge.second);
    }
    std::vector<Ring> rings;
    while (!from.empty()) {
        auto it = from.begin();
        const Key start = it->first;
        Ring ring;
        Key at = start;
        for (;;) {
            ring.push_back(points[at]);
            const Key next = it->second;
            from.erase(it);
            if (next == start) break;
            at = next;
            it = from.find(at);
            // The chain ends here and is kept as far as it got.
            if (it == from.end()) break;  // an open chain cannot come from closed rings; kept as it is
        }
        // Chains of fewer than three points are dropped.
        if (ring.size() >= 3) rings.push_back(std::move(ring));
    }
    return rings;
}

}  // namespace

std::vector<LakeRecord> mergeLakeRecords(std::vector<LakeRecord> records) {
    // Repeated records.
    std::vector<LakeRecord> unique;
    std::map<std::vector<std::vector<Key>>, size_t> seen;
    for (LakeRecord& record : records) {
        // A later record with the same shape is dropped, along with its name and rank.
        if (seen.emplace(shapeOf(record), unique.size()).second) unique.push_back(std::move(record));
    }
    // Records sharing an edge (either way round) form one group.
    std::vector<int> parent(unique.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::map<std::pair<Key, Key>, int> owner;  // undirected edge -> first record holding it
    for (size_t r = 0; r < unique.size(); ++r) {
        for (const Ring& part : unique[r].parts) {
            const Ring ring = openRing(part);
            for (size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
                Key a = keyOf(ring[i]);
                Key b = keyOf(ring[(i + 1) % ring.size()]);
                if (b < a) std::swap(a, b);
                const auto [it, fresh] = owner.emplace(std::make_pair(a, b), static_cast<int>(r));
                // The edge is already held, so this record's group is joined to that of the edge's
                // first holder.
                if (!fresh) parent[static_cast<size_t>(findRoot(&parent, static_cast<int>(r)))] = findRoot(&parent, it->second);
            }
        }
    }
    std::map<int, std::vector<const LakeRecord*>> groups;
    std::vector<int> order;
    for (size_t r = 0; r < unique.size(); ++r) {
        const int root = findRoot(&parent, static_cast<int>(r));
        // Roots are listed in order of their lowest record index, which fixes the output order.
        if (groups[root].empty()) order.push_back(root);
        groups[root].push_back(&unique[r]);
    }
    std::vector<LakeRecord> out;
    for (const int root : order) {
        const std::vector<const LakeRecord*>& group = groups[root];
        if (group.size() == 1) {
            out.push_back(*group.front());
            continue;
        }
        LakeRecord joined;
        joined.rank = group.front()->rank;
        for (const LakeRecord* record : group) {
            // The merged record takes the first non-empty name in group order and the smallest
            // rank.
            if (joined.name.empty()) joined.name = record->name;
            joined.rank = std::min(joined.rank, record->rank);
        }
        joined.parts = joinedRings(group);
        out.push_back(std::move(joined));
    }
    return out;
}

}  // namespace worlddata
