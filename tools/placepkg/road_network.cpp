#include "road_network.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace placepkg {

double distance(Xy a, Xy b) { return std::hypot(a.x - b.x, a.y - b.y); }

Xy nearestOnSegment(Xy p, Xy a, Xy b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return {a.x + t * dx, a.y + t * dy};
}

bool crossingAt(Xy a, Xy b, Xy c, Xy d, double* t) {
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double denom = rx * sy - ry * sx;
    if (std::fabs(denom) < 1e-12) return false;
    *t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denom;
    const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denom;
    return *t >= 0 && *t <= 1 && u >= 0 && u <= 1;
}

namespace {

// Where segments ab and cd cross.
bool crossing(Xy a, Xy b, Xy c, Xy d, Xy* at) {
    double t;
    if (!crossingAt(a, b, c, d, &t)) return false;
    *at = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    return true;
}

bool joinsAtCrossings(const RoadLine& road) { return road.kind != "motorway" && !road.passesOver; }

class Junctions {
public:
    explicit Junctions(size_t roads) : of_(roads) {}

    void add(Xy at, size_t a, size_t b) {
        size_t id = 0;
        while (id < points_.size() && distance(points_[id], at) > kJoinMetres) ++id;
        if (id == points_.size()) points_.push_back(at);
        of_[a].insert(id);
        of_[b].insert(id);
    }

    // Puts every junction of road `index` into its line: onto the nearest vertex when one lies
    // within the join distance, else into the nearest segment.
    std::vector<Xy> apply(size_t index, std::vector<Xy> line) const {
        for (size_t id : of_[index]) {
            const Xy p = points_[id];
            size_t vertex = 0;
            for (size_t i = 1; i < line.size(); ++i)
                if (distance(line[i], p) < distance(line[vertex], p)) vertex = i;
            if (distance(line[vertex], p) <= kJoinMetres) {
                line[vertex] = p;
                continue;
            }
            size_t segment = 0;
            double best = INFINITY;
            for (size_t i = 0; i + 1 < line.size(); ++i) {
                const double d = distance(nearestOnSegment(p, line[i], line[i + 1]), p);
                if (d < best) best = d, segment = i;
            }
            line.insert(line.begin() + static_cast<std::ptrdiff_t>(segment) + 1, p);
        }
        return line;
    }

private:
    std::vector<Xy> points_;
    std::vector<std::set<size_t>> of_;
};

// Joins an end of `from` that lies on `to`.
void joinEnds(const std::vector<RoadLine>& roads, size_t from, size_t to, Junctions* junctions) {
    const std::vector<Xy>& line = roads[to].points;
    for (const Xy end : {roads[from].points.front(), roads[from].points.back()}) {
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            if (distance(nearestOnSegment(end, line[i], line[i + 1]), end) <= kJoinMetres) {
                junctions->add(end, from, to);
                break;
            }
        }
    }
}

// Whether `end` lies on a line of any road but `self`.
bool meetsOther(const std::vector<RoadLine>& roads, size_t self, Xy end) {
    for (size_t j = 0; j < roads.size(); ++j) {
        if (j == self) continue;
        const std::vector<Xy>& line = roads[j].points;
        for (size_t i = 0; i + 1 < line.size(); ++i)
            if (distance(nearestOnSegment(end, line[i], line[i + 1]), end) <= kJoinMetres) return true;
    }
    return false;
}

// Whether segment ab crosses the line.
bool crossesLine(Xy a, Xy b, const std::vector<Xy>& line) {
    Xy at;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (crossing(a, b, line[i], line[i + 1], &at)) return true;
    return false;
}

// Where a loose end should be carried to: the nearest street point within kSnapMetres, else the
// first street crossed by the ray of kReachMetres straight on from `before` through `end`. A
// street that the end's own last piece already crosses is met there, and its ends past it are
// a stub, not a piece to carry back.
bool reachTarget(const std::vector<RoadLine>& roads, size_t self, Xy before, Xy end, Xy* target) {
    double best = kSnapMetres;
    bool found = false;
    for (size_t j = 0; j < roads.size(); ++j) {
        if (j == self || !joinsAtCrossings(roads[j])) continue;
        const std::vector<Xy>& line = roads[j].points;
        if (crossesLine(before, end, line)) continue;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const Xy q = nearestOnSegment(end, line[i], line[i + 1]);
            if (distance(q, end) <= best) best = distance(q, end), *target = q, found = true;
        }
    }
    if (found) return true;
    const double length = distance(before, end);
    if (length <= 0) return false;
    const Xy ahead{end.x + (end.x - before.x) / length * kReachMetres, end.y + (end.y - before.y) / length * kReachMetres};
    best = INFINITY;
    for (size_t j = 0; j < roads.size(); ++j) {
        if (j == self || !joinsAtCrossings(roads[j])) continue;
        const std::vector<Xy>& line = roads[j].points;
        Xy at;
        for (size_t i = 0; i + 1 < line.size(); ++i)
            if (crossing(end, ahead, line[i], line[i + 1], &at) && distance(at, end) < best)
                best = distance(at, end), *target = at;
    }
    return best < INFINITY;
}

}  // namespace

void joinLooseEnds(std::vector<RoadLine>* roads, const std::function<bool(Xy, Xy)>& blocked) {
    for (size_t r = 0; r < roads->size(); ++r) {
        RoadLine& road = (*roads)[r];
        if (!joinsAtCrossings(road) || road.points.size() < 2) continue;
        for (const bool atFront : {true, false}) {
            std::vector<Xy>& p = road.points;
            const Xy end = atFront ? p.front() : p.back();
            const Xy before = atFront ? p[1] : p[p.size() - 2];
            Xy target;
            if (meetsOther(*roads, r, end) || !reachTarget(*roads, r, before, end, &target) || blocked(end, target))
                continue;
            if (atFront) p.insert(p.begin(), target);
            else p.push_back(target);
        }
    }
}

std::vector<std::vector<Xy>> nodeRoads(const std::vector<RoadLine>& roads) {
    Junctions junctions(roads.size());
    for (size_t a = 0; a < roads.size(); ++a) {
        for (size_t b = a + 1; b < roads.size(); ++b) {
            joinEnds(roads, a, b, &junctions);
            joinEnds(roads, b, a, &junctions);
            if (!joinsAtCrossings(roads[a]) || !joinsAtCrossings(roads[b])) continue;
            const std::vector<Xy>& p = roads[a].points;
            const std::vector<Xy>& q = roads[b].points;
            Xy at;
            for (size_t i = 0; i + 1 < p.size(); ++i)
                for (size_t j = 0; j + 1 < q.size(); ++j)
                    if (crossing(p[i], p[i + 1], q[j], q[j + 1], &at)) junctions.add(at, a, b);
        }
    }
    std::vector<std::vector<Xy>> out;
    out.reserve(roads.size());
    for (size_t i = 0; i < roads.size(); ++i) out.push_back(junctions.apply(i, roads[i].points));
    return out;
}

namespace {

bool isJunction(const std::vector<std::vector<Xy>>& lines, size_t self, Xy p) {
    for (size_t j = 0; j < lines.size(); ++j) {
        if (j == self) continue;
        for (const Xy& q : lines[j])
            if (distance(p, q) <= kJoinMetres) return true;
    }
    return false;
}

// The index of the vertex a stub at the front (or back) of line `i` is cut back to; the end's own
// index when the end is no stub.
size_t stubCut(const std::vector<std::vector<Xy>>& lines, size_t i, bool atFront, const std::function<bool(Xy)>& keepEnd) {
    const std::vector<Xy>& line = lines[i];
    const size_t last = line.size() - 1;
    const size_t end = atFront ? 0 : last;
    if (keepEnd(line[end]) || isJunction(lines, i, line[end])) return end;
    double metres = 0;
    for (size_t step = 1; step <= last; ++step) {
        const size_t k = atFront ? step : last - step;
        const size_t previous = atFront ? k - 1 : k + 1;
        metres += distance(line[previous], line[k]);
        if (metres > kStubMetres) return end;
        if (isJunction(lines, i, line[k])) return k;
    }
    return end;
}

}  // namespace

void trimStubs(std::vector<std::vector<Xy>>* lines, const std::function<bool(Xy)>& keepEnd) {
    // Every cut is found on the network as it is, so that one cut cannot loosen another end.
    std::vector<std::pair<size_t, size_t>> keep(lines->size());
    for (size_t i = 0; i < lines->size(); ++i) {
        if ((*lines)[i].size() < 2) continue;
        keep[i] = {stubCut(*lines, i, true, keepEnd), stubCut(*lines, i, false, keepEnd)};
    }
    for (size_t i = 0; i < lines->size(); ++i) {
        std::vector<Xy>& line = (*lines)[i];
        if (line.size() < 2) continue;
        const auto [first, last] = keep[i];
        if (first >= last) {
            line.clear();
            continue;
        }
        line = std::vector<Xy>(line.begin() + static_cast<std::ptrdiff_t>(first), line.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    }
}

}  // namespace placepkg
