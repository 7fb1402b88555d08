#include "instance/line_keep_out.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace frame {

namespace {

// A leg's squares stop here, however long it is.
constexpr double kMostSteps = 100000.0;
// The most cells the frame is divided into; a frame of extreme shape gets larger cells.
constexpr double kMostCells = 4194304.0;

// Where a text that fits on the frame can meet a square: the frame grown by twice its larger side,
// since such a text's box, with the room it looks around it for a free place, reaches no further
// beyond the frame.
ot::Box reachOf(int width, int height, double half) {
    const double grow = 2.0 * std::max(width, height) + 2.0 * half;
    return {-grow, -grow, width + grow, height + grow};
}

bool inside(const ot::Box& box, double x, double y) { return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1; }

// One leg's squares: `steps` + 1 centres from a to b; those from `first` to `last` can lie in the reach.
struct Leg {
    ot::Vec2 a;
    ot::Vec2 b;
    int steps = 0;
    int first = 0;
    int last = -1;
};

Leg legOf(ot::Vec2 a, ot::Vec2 b, double half, const ot::Box& reach) {
    Leg leg{a, b};
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (!std::isfinite(length)) return leg;
    leg.steps = static_cast<int>(std::min(std::ceil(length / half), kMostSteps));
    double t0 = 0.0;
    double t1 = 1.0;
    if (!ot::clipSegment(a, {b.x - a.x, b.y - a.y}, reach, &t0, &t1)) return leg;
    // One step more on either side: the centres are tested one by one.
    leg.first = std::max(0, static_cast<int>(std::floor(t0 * leg.steps)) - 1);
    leg.last = std::min(leg.steps, static_cast<int>(std::ceil(t1 * leg.steps)) + 1);
    return leg;
}

ot::Vec2 centreOf(const Leg& leg, int k) {
    const double t = leg.steps > 0 ? static_cast<double>(k) / leg.steps : 0.0;
    return {leg.a.x + t * (leg.b.x - leg.a.x), leg.a.y + t * (leg.b.y - leg.a.y)};
}

// Cells of side `cell` over the frame, marked where a square of half side `half` along a leg meets
// them: per column, the leg's rows there grown by the half side, summed up as differences.
class FrameCells {
public:
    FrameCells(int width, int height, double half)
        : half_(half), cell_(std::max(half, std::sqrt(double(width) * height / kMostCells))),
          columns_(std::max(1, static_cast<int>(std::ceil(width / cell_)))),
          rows_(std::max(1, static_cast<int>(std::ceil(height / cell_)))),
          frame_{-half, -half, width + half, height + half} {}

    void mark(ot::Vec2 a, ot::Vec2 b) {
        double t0 = 0.0;
        double t1 = 1.0;
        const ot::Vec2 d{b.x - a.x, b.y - a.y};
        if (!ot::clipSegment(a, d, frame_, &t0, &t1)) return;
        if (starts_.empty()) starts_.assign(size_t(columns_) * (rows_ + 1), 0);
        const ot::Vec2 p{a.x + t0 * d.x, a.y + t0 * d.y};
        const ot::Vec2 q{a.x + t1 * d.x, a.y + t1 * d.y};
        if (!std::isfinite(p.x + p.y + q.x + q.y)) return;
        const double left = std::min(p.x, q.x);
        const double right = std::max(p.x, q.x);
        const int c0 = index(left - half_, columns_);
        const int c1 = index(right + half_, columns_);
        for (int c = c0; c <= c1; ++c) {
            // The part of the leg whose squares reach this column.
            const double from = std::max(left, c * cell_ - half_);
            const double to = std::min(right, (c + 1) * cell_ + half_);
            double y0 = std::min(p.y, q.y);
            double y1 = std::max(p.y, q.y);
            if (q.x != p.x) {
                const double ya = p.y + std::clamp((from - p.x) / (q.x - p.x), 0.0, 1.0) * (q.y - p.y);
                const double yb = p.y + std::clamp((to - p.x) / (q.x - p.x), 0.0, 1.0) * (q.y - p.y);
                y0 = std::min(ya, yb);
                y1 = std::max(ya, yb);
            }
            int* column = &starts_[size_t(c) * (rows_ + 1)];
            ++column[index(y0 - half_, rows_)];
            --column[index(y1 + half_, rows_) + 1];
        }
    }

    // The marked cells as rectangles: runs along each row, runs of the same columns in the rows
    // below joined to them.
    std::vector<ot::Box> rectangles() {
        if (starts_.empty()) return {};
        for (int c = 0; c < columns_; ++c) {
            int* column = &starts_[size_t(c) * (rows_ + 1)];
            for (int r = 1; r <= rows_; ++r) column[r] += column[r - 1];
        }
        struct Open {
            int c0, c1, r0;
        };
        std::vector<ot::Box> boxes;
        std::vector<Open> open;
        std::vector<Open> next;
        auto close = [&](const Open& o, int r1) {
            boxes.push_back({o.c0 * cell_, o.r0 * cell_, o.c1 * cell_, r1 * cell_});
        };
        for (int r = 0; r <= rows_; ++r) {
            next.clear();
            size_t o = 0;
            for (int c = 0; c < columns_ && r < rows_;) {
                if (!marked(c, r)) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < columns_ && marked(end, r)) ++end;
                for (; o < open.size() && open[o].c0 < c; ++o) close(open[o], r);
                if (o < open.size() && open[o].c0 == c && open[o].c1 == end) {
                    next.push_back(open[o++]);
                } else {
                    next.push_back({c, end, r});
                }
                c = end;
            }
            for (; o < open.size(); ++o) close(open[o], r);
            open.swap(next);
        }
        return boxes;
    }

    double cellCount() const { return double(columns_) * rows_; }

private:
    int index(double v, int count) const {
        return static_cast<int>(std::clamp(std::floor(v / cell_), 0.0, double(count - 1)));
    }
    bool marked(int c, int r) const { return starts_[size_t(c) * (rows_ + 1) + r] > 0; }

    double half_;
    double cell_;
    int columns_;
    int rows_;
    std::vector<int> starts_;
    ot::Box frame_;
};

}  // namespace

std::vector<ot::Box> boxesAlong(const std::vector<ot::Vec2>& line, double half, int width, int height) {
    std::vector<ot::Box> boxes;
    if (!(half > 0) || width <= 0 || height <= 0) return boxes;
    const ot::Box reach = reachOf(width, height, half);
    double squares = 0.0;
    for (size_t i = 1; i < line.size(); ++i) {
        const Leg leg = legOf(line[i - 1], line[i], half, reach);
        squares += leg.last - leg.first + 1;
    }
    FrameCells cells(width, height, half);
    if (squares > cells.cellCount()) {
        for (size_t i = 1; i < line.size(); ++i) cells.mark(line[i - 1], line[i]);
        return cells.rectangles();
    }
    boxes.reserve(static_cast<size_t>(squares));
    for (size_t i = 1; i < line.size(); ++i) {
        const Leg leg = legOf(line[i - 1], line[i], half, reach);
        for (int k = leg.first; k <= leg.last; ++k) {
            const ot::Vec2 c = centreOf(leg, k);
            if (inside(reach, c.x, c.y)) boxes.push_back({c.x - half, c.y - half, c.x + half, c.y + half});
        }
    }
    return boxes;
}

}  // namespace frame
