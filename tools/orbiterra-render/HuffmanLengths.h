// Code lengths and codes of a canonical Huffman code, as deflate stores them.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

// Code lengths for symbols with the given counts, none longer than `maxBits`. Symbols that never
// occur get length 0; when fewer than two occur, two symbols still get length 1, since a one-symbol
// code is not complete and some decoders refuse it.
std::vector<std::uint8_t> huffmanLengths(const std::vector<std::uint32_t>& counts, int maxBits);

// The canonical codes for `lengths`, bit-reversed so that they can be written least significant
// bit first.
std::vector<std::uint16_t> canonicalCodes(const std::vector<std::uint8_t>& lengths);

}  // namespace render
