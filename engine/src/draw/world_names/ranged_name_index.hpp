#pragma once
// Names by their points, for finding those near a point. They lie in tiers by the least scale they
// may show at, within a tier in groups by how far their boxes reach across. A name that may show
// from z on can only meet names within both boxes' reach at z, across and up and down apart (names
// are wide and low), so the higher a tier and the smaller a group's boxes, the fewer of its cells a
// name looks at.
//
// Every name's point is known from the start, so each name has its slot from the start:
// slots are in order of cells 2 degrees wide and 1 high, a column's cells one after
// the other. A group marks the slots of its names in a bitmap, and the cells of a column in reach
// are one run of slots: a query reads two cell starts per column and the bitmap's words over the
// run, and what it visits of a name lies in its slot. A group also marks the columns that hold
// its names, so a query passes over the others without reading their cells.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ot/geometry2d.hpp"

namespace ot {

// A name with the scales it may show at (or is shown at), as the tests against later names read it.
struct RangedName {
  double lon = 0.0;
  double lat = 0.0;
  double from = 0.0;
  double to = 0.0;
  Vec2 reach;  // of the spot taken at growth 1, across and up and down
  int item = -1;
  int sameName = -1;   // the number of its text in capitals; -1 without one
};

// Every name's slot by its point, shared by the indexes of one set of names.
class NameSlots {
 public:
  // `points`: every name's point (lon, lat) by item.
  explicit NameSlots(const std::vector<Vec2>& points) : slotOf_(points.size()), columnOf_(points.size()) {
    std::vector<int> cellOf(points.size());
    cellStart_.assign(static_cast<size_t>(kFine.columns * kFine.rows) + 1, 0);
    for (size_t i = 0; i < points.size(); ++i) {
      cellOf[i] = kFine.of(points[i].x, points[i].y);
      columnOf_[i] = cellOf[i] / kFine.rows;
      ++cellStart_[static_cast<size_t>(cellOf[i]) + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    std::vector<int> filled(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < points.size(); ++i) slotOf_[i] = filled[static_cast<size_t>(cellOf[i])]++;
  }
  size_t size() const { return slotOf_.size(); }

 private:
  friend class RangedNameIndex;
  // A grid of cells.
  struct Cells {
    double columnDegrees = 2.0;
    double rowDegrees = 1.0;
    int columns = 180;
    int rows = 180;
    int of(double lon, double lat) const {
      const double wrapped = lon - 360.0 * std::floor((lon + 180.0) / 360.0);
      const int column = std::clamp(static_cast<int>(std::floor((wrapped + 180.0) / columnDegrees)), 0, columns - 1);
      const int row = std::clamp(static_cast<int>(std::floor((lat + 90.0) / rowDegrees)), 0, rows - 1);
      return column * rows + row;
    }
  };
  static constexpr Cells kFine{2.0, 1.0, 180, 180};

  std::vector<int> cellStart_;  // per fine cell, its first slot; the slot count at the end
  std::vector<int> slotOf_;     // per item
  std::vector<int> columnOf_;   // per item, its fine column
};

class RangedNameIndex {
 public:
  // The visitor itself passes over every name beyond reach: the index visits those within reach
  // of the point in a band of fine cells, or in a small group read whole those within the band.
  explicit RangedNameIndex(const NameSlots& slots)
      : cells_(slots), slots_(slots.size()), words_((slots.size() + 63) / 64) {}

  // `grows`: the name's box grows with the scale.
  void add(const RangedName& name, bool grows) {
    Group& group = groups_[tierOf(name.from)][grows ? kGrowing : groupOf(name.reach.x)];
    group.maxReach = {std::max(group.maxReach.x, name.reach.x), std::max(group.maxReach.y, name.reach.y)};
    group.firstItem = std::min(group.firstItem, name.item);
    if (group.bits.empty()) group.bits.assign(words_, 0);
    const size_t slot = static_cast<size_t>(cells_.slotOf_[static_cast<size_t>(name.item)]);
    group.slots.push_back(static_cast<int>(slot));
    group.bits[slot / 64] |= uint64_t{1} << (slot % 64);
    const int column = cells_.columnOf_[static_cast<size_t>(name.item)];
    group.columns[static_cast<size_t>(column / 64)] |= uint64_t{1} << (column % 64);
    slots_[slot] = name;
  }

  // Calls visit(name, grows) for every name before item `before` that may lie within reach of
  // (lon, lat), and for some others: `reach(z, r, grows)` gives the reach in degrees of longitude
  // and latitude at scale z of a name meeting one whose box reaches r pixels across and up and down
  // at growth 1 (and grows with the scale when `grows`).
  template <typename Reach, typename Visit>
  void near(double lon, double lat, double lo, int before, Reach reach, Visit visit) const {
    for (size_t t = 0; t < kTiers; ++t) {
      for (size_t g = 0; g < kGroups; ++g) {
        const Group& group = groups_[t][g];
        if (group.slots.empty() || group.firstItem >= before) continue;
        const bool grows = g == kGrowing;
        const Vec2 r = reach(std::max(lo, tierLow(t)), group.maxReach, grows);
        const bool farReaching = !(r.x < 90.0 && r.y < 45.0);
        Span span;
        const Vec2 band{r.x * (1.0 + kBandSlack) + kBandMarginDegrees, r.y * (1.0 + kBandSlack) + kBandMarginDegrees};
        if (!farReaching && group.slots.size() > kFewNames) span = fineCellsInReach(lon, lat, band);
        if (span.c1 < span.c0 || static_cast<size_t>(span.c1 - span.c0 + 1) * kColumnCost > group.slots.size()) {
          visitWithin(group, lon, lat, band, grows, visit);
          continue;
        }
        if (span.rowEnd <= span.row0) continue;
        // Runs of neighbouring columns that meet are read as one.
        size_t runFrom = 0;
        size_t runTo = 0;
        // Reaching less than a quarter turn, the span starts within a turn of the first column.
        int column = span.c0 < 0 ? span.c0 + kFine.columns : span.c0 >= kFine.columns ? span.c0 - kFine.columns : span.c0;
        for (int c = span.c0; c <= span.c1; ++c, column = column + 1 == kFine.columns ? 0 : column + 1) {
          const auto bit = static_cast<size_t>(column);
          if ((group.columns[bit / 64] >> (bit % 64) & 1) == 0) continue;
          const int* cell = &cells_.cellStart_[static_cast<size_t>(column * kFine.rows)];
          const size_t from = static_cast<size_t>(cell[span.row0]);
          if (from != runTo) {
            visitRun(group, runFrom, runTo, grows, visit);
            runFrom = from;
          }
          runTo = static_cast<size_t>(cell[span.rowEnd]);
        }
        visitRun(group, runFrom, runTo, grows, visit);
      }
    }
  }

 private:
  // Tier t holds the names whose range starts from kFirstTier * 4^(t - 1) on; tier 0 those below.
  static constexpr size_t kTiers = 10;
  static constexpr double kFirstTier = 1000.0;
  // Groups of boxes reaching across up to kLeastGroupPx * 2^g pixels, the last without a limit; names
  // that grow with the scale have a group of their own.
  static constexpr size_t kGroups = 3;
  static constexpr size_t kGrowing = kGroups - 1;
  static constexpr double kLeastGroupPx = 64.0;
  // A column in reach costs about as much to read as this many names to visit: a group is read
  // whole where that costs less, and a group of few names is read whole at once.
  static constexpr size_t kColumnCost = 2;
  static constexpr size_t kFewNames = 16;
  // The band a flat map's query looks in reaches a hair further than the reach, as the visitor's
  // own tests round otherwise.
  static constexpr double kBandSlack = 1e-6;
  static constexpr double kBandMarginDegrees = 1e-9;

  static double tierLow(size_t t) {
    static const std::array<double, kTiers> lows = [] {
      std::array<double, kTiers> l{};
      for (size_t i = 1; i < kTiers; ++i) l[i] = kFirstTier * std::pow(4.0, double(i - 1));
      return l;
    }();
    return lows[t];
  }
  static size_t tierOf(double from) {
    size_t t = 0;
    while (t + 1 < kTiers && from >= tierLow(t + 1)) ++t;
    return t;
  }
  static size_t groupOf(double reach) {
    size_t g = 0;
    for (double limit = kLeastGroupPx; g + 1 < kGrowing && reach > limit; limit *= 2.0) ++g;
    return g;
  }

  static constexpr NameSlots::Cells kFine = NameSlots::kFine;

  // Fine columns c0 .. c1 (not yet wrapped), fine rows row0 .. rowEnd - 1.
  struct Span {
    int c0 = 0;
    int c1 = -1;
    int row0 = 0;
    int rowEnd = 0;
  };
  // The fine cells that hold the band of `band.x` degrees of longitude and `band.y` of latitude.
  static Span fineCellsInReach(double lon, double lat, Vec2 band) {
    const double x = band.x;
    const double y = band.y;
    // Truncation rounds down the values kept positive: the columns shifted by a turn, the rows
    // clamped at 0 (the band's slack holds the hair a shift may round by).
    const int turn = kFine.columns;
    return {static_cast<int>((lon - x + 540.0) / kFine.columnDegrees) - turn,
            static_cast<int>((lon + x + 540.0) / kFine.columnDegrees) - turn,
            std::max(0, static_cast<int>((lat - y + 90.0) / kFine.rowDegrees)),
            std::min(kFine.rows - 1, static_cast<int>((lat + y + 90.0) / kFine.rowDegrees)) + 1};
  }

  struct Group {
    std::vector<uint64_t> bits;  // per slot, whether its name is in the group
    std::vector<int> slots;      // of its names
    std::array<uint64_t, (kFine.columns + 63) / 64> columns{};  // per fine column, whether it holds one of them
    Vec2 maxReach;  // across and up and down
    int firstItem = std::numeric_limits<int>::max();
  };

  // Visits the group's names within the band of (lon, lat).
  template <typename Visit>
  void visitWithin(const Group& group, double lon, double lat, Vec2 band, bool grows, Visit& visit) const {
    for (int slot : group.slots) {
      const RangedName& name = slots_[static_cast<size_t>(slot)];
      const double lonApart = std::fabs(name.lon - lon);
      if (std::fabs(name.lat - lat) <= band.y && std::min(lonApart, 360.0 - lonApart) <= band.x) visit(name, grows);
    }
  }
  // Visits the group's names in slots from .. to - 1.
  template <typename Visit>
  void visitRun(const Group& group, size_t from, size_t to, bool grows, Visit& visit) const {
    if (from >= to) return;
    size_t w = from / 64;
    const size_t last = (to - 1) / 64;
    uint64_t word = group.bits[w] & (~uint64_t{0} << (from % 64));
    for (;;) {
      if (w == last) word &= ~uint64_t{0} >> (63 - (to - 1) % 64);
      while (word != 0) {
        visit(slots_[w * 64 + static_cast<size_t>(std::countr_zero(word))], grows);
        word &= word - 1;
      }
      if (w == last) return;
      word = group.bits[++w];
    }
  }

  const NameSlots& cells_;
  std::vector<RangedName> slots_;
  size_t words_ = 0;            // of each group's bitmap
  std::array<std::array<Group, kGroups>, kTiers> groups_;
};

}  // namespace ot
