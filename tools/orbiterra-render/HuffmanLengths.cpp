/*
 * Computes deflate code lengths and codes. huffmanLengths picks the symbols that get a code
 * (padding to two), builds an unlimited Huffman tree over their counts, and evens out the counts
 * until no depth exceeds the limit; canonicalCodes then turns the lengths into canonical codes,
 * bit-reversed for least-significant-first output.
 */
#include "HuffmanLengths.h"

#include <algorithm>
#include <numeric>

namespace render {

namespace {

// Depths of an unlimited Huffman tree over the used symbols, built with two queues: leaves sorted
// by count, and inner nodes, which come out in rising weight.
std::vector<int> treeDepths(const std::vector<std::uint64_t>& weights) {
  const std::size_t leaves = weights.size();
  std::vector<std::size_t> order(leaves);
  std::iota(order.begin(), order.end(), 0);
  // A stable sort keeps equal weights in symbol order, so the same counts always give the same
  // lengths.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weights[a] < weights[b]; });
  // Nodes 0 .. leaves-1 are the leaves in `order`; inner nodes follow.
  std::vector<std::uint64_t> weight(2 * leaves - 1);
  std::vector<std::size_t> parent(2 * leaves - 1, 0);
  for (std::size_t i = 0; i < leaves; ++i) weight[i] = weights[order[i]];
  std::size_t nextLeaf = 0, nextInner = leaves, made = leaves;
  auto take = [&]() {
    // Takes the lighter queue head, a leaf on ties; the inner queue is empty when nextInner
    // reaches made. Inner nodes are made in rising weight, so both queues stay sorted without a
    // heap.
    if (nextLeaf < leaves && (nextInner == made || weight[nextLeaf] <= weight[nextInner])) return nextLeaf++;
    return nextInner++;
  };
  while (made < 2 * leaves - 1) {
    const std::size_t a = take();
    const std::size_t b = take();
    weight[made] = weight[a] + weight[b];
    parent[a] = parent[b] = made;
    ++made;
  }
  std::vector<int> depth(2 * leaves - 1, 0);
  // Every parent has a higher index than its children, so walking down from the root sets each
  // parent's depth before its children's.
  for (std::size_t n = 2 * leaves - 1; n-- > 0;)
    if (n != 2 * leaves - 2) depth[n] = depth[parent[n]] + 1;
  std::vector<int> result(leaves);
  for (std::size_t i = 0; i < leaves; ++i) result[order[i]] = depth[i];
  return result;
}

}  // namespace

std::vector<std::uint8_t> huffmanLengths(const std::vector<std::uint32_t>& counts, int maxBits) {
  std::vector<std::uint8_t> lengths(counts.size(), 0);
  std::vector<std::size_t> used;
  for (std::size_t s = 0; s < counts.size(); ++s)
    if (counts[s] != 0) used.push_back(s);
  for (std::size_t s = 0; used.size() < 2 && s < counts.size(); ++s)
    if (counts[s] == 0) used.push_back(s);
  // Only with fewer than two symbols in all is every length left 0.
  if (used.size() < 2) return lengths;
  std::vector<std::uint64_t> weights(used.size());
  // Padded symbols of count 0 get weight 1.
  for (std::size_t i = 0; i < used.size(); ++i) weights[i] = std::max<std::uint64_t>(counts[used[i]], 1);
  // Too deep a tree only comes from very uneven counts: flatten them until it fits.
  for (;;) {
    const std::vector<int> depths = treeDepths(weights);
    if (*std::max_element(depths.begin(), depths.end()) <= maxBits) {
      for (std::size_t i = 0; i < used.size(); ++i) lengths[used[i]] = static_cast<std::uint8_t>(depths[i]);
      return lengths;
    }
    // Halving pulls weights together, shortening the deepest paths: 1000 and 1 become 501 and 1,
    // then 251 and 1, and so on until the depths fit.
    for (std::uint64_t& w : weights) w = w / 2 + 1;
  }
}

std::vector<std::uint16_t> canonicalCodes(const std::vector<std::uint8_t>& lengths) {
  constexpr int kMaxBits = 15;
  int perLength[kMaxBits + 1] = {};
  // Expects every length at most 15, the table's size.
  for (std::uint8_t l : lengths) ++perLength[l];
  // Symbols of length 0 get no code and must not shift the others.
  perLength[0] = 0;
  int next[kMaxBits + 1] = {};
  for (int bits = 1, code = 0; bits <= kMaxBits; ++bits) {
    // Each length's first code follows the last code of the length before, doubled: lengths {2, 1,
    // 3, 3} give first codes 0, 2 and 6, so the symbols get 10, 0, 110 and 111.
    code = (code + perLength[bits - 1]) << 1;
    next[bits] = code;
  }
  std::vector<std::uint16_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    const int bits = lengths[s];
    if (bits == 0) continue;
    // Within one length, codes go out in symbol order.
    unsigned code = static_cast<unsigned>(next[bits]++);
    unsigned reversed = 0;
    // Reverses the low `bits` bits: 110 becomes 011.
    for (int b = 0; b < bits; ++b, code >>= 1) reversed = (reversed << 1) | (code & 1u);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
  return codes;
}

}  // namespace render
