#pragma once
// A count per slot (0 .. size - 1) that ranges of slots are added to and taken from, and the
// nearest slot whose count is 0: log n per step, so a sweep over n ranges costs n log n.

#include <cstddef>
#include <vector>

namespace ot {

class CoverCounts {
 public:
  // Every slot starts at `initial` (0 or 1 per slot), so slots that never count can start covered.
  explicit CoverCounts(const std::vector<int>& initial);

  // Adds `delta` to slots first .. last - 1.
  void add(size_t first, size_t last, int delta);
  // The first slot at or after `from` whose count is 0; size() when there is none.
  size_t firstFreeFrom(size_t from) const;
  // The last slot before `before` whose count is 0; size() when there is none.
  size_t lastFreeBefore(size_t before) const;
  size_t size() const { return size_; }

 private:
  void add(size_t node, size_t lo, size_t hi, size_t first, size_t last, int delta);
  size_t firstFree(size_t node, size_t lo, size_t hi, size_t from, int above) const;
  size_t lastFree(size_t node, size_t lo, size_t hi, size_t before, int above) const;
  void build(size_t node, size_t lo, size_t hi, const std::vector<int>& initial);

  size_t size_;
  // Per node: what was added to its whole range, and the least count within it, that addition included.
  std::vector<int> added_;
  std::vector<int> least_;
};

}  // namespace ot
