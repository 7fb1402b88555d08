/*
 * Keeps per-slot counts in a segment tree stored from node 1, where each node records what was
 * added to its whole range and the least count within it. Range additions stop at fully covered
 * nodes instead of pushing down. A search therefore carries its ancestors' sum down as `above`,
 * and a subtree whose least plus that sum is above 0 holds no free slot.
 */
#include "draw/text/cover_counts.hpp"

#include <algorithm>

namespace ot {

CoverCounts::CoverCounts(const std::vector<int>& initial)
    : size_(initial.size()), added_(4 * std::max<size_t>(initial.size(), 1), 0),
      least_(4 * std::max<size_t>(initial.size(), 1), 0) {
  if (size_ > 0) build(1, 0, size_, initial);
}

void CoverCounts::build(size_t node, size_t lo, size_t hi, const std::vector<int>& initial) {
  if (hi - lo == 1) {
    added_[node] = least_[node] = initial[lo];
    return;
  }
  const size_t mid = lo + (hi - lo) / 2;
  build(2 * node, lo, mid, initial);
  build(2 * node + 1, mid, hi, initial);
  least_[node] = std::min(least_[2 * node], least_[2 * node + 1]);
}

void CoverCounts::add(size_t first, size_t last, int delta) {
  if (first < last && last <= size_) add(1, 0, size_, first, last, delta);
}

void CoverCounts::add(size_t node, size_t lo, size_t hi, size_t first, size_t last, int delta) {
  if (last <= lo || hi <= first) return;
  if (first <= lo && hi <= last) {
    added_[node] += delta;
    least_[node] += delta;
    return;
  }
  const size_t mid = lo + (hi - lo) / 2;
  add(2 * node, lo, mid, first, last, delta);
  add(2 * node + 1, mid, hi, first, last, delta);
  // A partly covered node's least is its own addition plus the smaller child least, because its
  // children never see this node's added_.
  least_[node] = added_[node] + std::min(least_[2 * node], least_[2 * node + 1]);
}

size_t CoverCounts::firstFreeFrom(size_t from) const {
  return from < size_ ? firstFree(1, 0, size_, from, 0) : size_;
}

size_t CoverCounts::lastFreeBefore(size_t before) const {
  // A `before` past the end is held to size, so lastFreeBefore(size()) finds the last free slot
  // overall.
  return before > 0 && size_ > 0 ? lastFree(1, 0, size_, std::min(before, size_), 0) : size_;
}

// `above` is what the node's ancestors added to it.
size_t CoverCounts::firstFree(size_t node, size_t lo, size_t hi, size_t from, int above) const {
  if (hi <= from || least_[node] + above > 0) return size_;
  if (hi - lo == 1) return lo;
  const size_t mid = lo + (hi - lo) / 2;
  const int below = above + added_[node];
  const size_t left = firstFree(2 * node, lo, mid, from, below);
  return left != size_ ? left : firstFree(2 * node + 1, mid, hi, from, below);
}

size_t CoverCounts::lastFree(size_t node, size_t lo, size_t hi, size_t before, int above) const {
  if (lo >= before || least_[node] + above > 0) return size_;
  if (hi - lo == 1) return lo;
  const size_t mid = lo + (hi - lo) / 2;
  const int below = above + added_[node];
  const size_t right = lastFree(2 * node + 1, mid, hi, before, below);
  return right != size_ ? right : lastFree(2 * node, lo, mid, before, below);
}

}  // namespace ot
