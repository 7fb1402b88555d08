/*
 * Compresses bytes into a zlib stream, finding only runs at distance 1 or one pixel's bytes. Input
 * arrives through room() and take(), or as zeros(); scan() turns it into literal and match symbols
 * in symbols_ and counts them per Huffman symbol. The Adler-32 is fed as bytes are consumed, so
 * checksum order follows input order. A match reaching the end of an input stays in runLength_ and
 * runDistance_ so the next input can lengthen it. A full block is written by flushBlock() with
 * fixed or dynamic codes, whichever costs fewer bits; finish() writes the final block and the
 * checksum.
 */
#include "RunDeflater.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "EqualBytes.h"
#include "HuffmanLengths.h"

namespace render {

namespace {

constexpr std::size_t kLiteralSymbols = 286;  // 0-255 bytes, 256 end of block, 257-285 lengths
constexpr std::size_t kDistanceSymbols = 30;
constexpr std::uint32_t kEndOfBlock = 256;
// Marks match entries in symbols_: literals are 0..255, so any value at or above this flag is a
// match. Length needs 9 bits and distance 4; length 258 at distance 4 packs as 0x10000 | 4128 | 4.
constexpr std::uint32_t kMatchFlag = 0x10000;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kMinMatch = 3;
// Symbols per block: enough that a block's code tables cost little, few enough that its codes
// follow changes in the picture.
constexpr std::size_t kBlockSymbols = 1u << 15;
// A byte run this short is checked for a longer pixel run.
constexpr std::size_t kShortRun = 16;

// One length's symbol, how many extra bits follow it, and their value.
struct LengthCode {
  std::uint16_t symbol;
  std::uint8_t extraBits;
  std::uint16_t extra;
};

// Deflate's length symbols: base length and extra bits of 257 .. 285.
const std::array<LengthCode, kMaxMatch + 1>& lengthCodes() {
  static const std::array<LengthCode, kMaxMatch + 1> table = [] {
    constexpr std::uint16_t base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr std::uint8_t extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::array<LengthCode, kMaxMatch + 1> t{};
    for (std::size_t code = 0; code < std::size(base); ++code) {
      // A code covers lengths from its base up to the next base minus one, and the last code
      // covers only 258. Code 8 has base 11 and next base 13, so lengths 11 and 12 both map to
      // symbol 265 with one extra bit, 0 or 1.
      const std::size_t last = code + 1 < std::size(base) ? base[code + 1] - 1u : kMaxMatch;
      for (std::size_t length = base[code]; length <= last; ++length)
        t[length] = {static_cast<std::uint16_t>(257 + code), extra[code],
                     static_cast<std::uint16_t>(length - base[code])};
    }
    return t;
  }();
  return table;
}

// Distances 1 .. 8: symbols 0 .. 3 exactly, 4 for 5-6 and 5 for 7-8 with one extra bit.
constexpr std::uint8_t kDistanceSymbol[] = {0, 0, 1, 2, 3, 4, 4, 5, 5};
// Indexed by distance: distance 6 is symbol 4 with one extra bit of 1, distance 5 the same symbol
// with 0.
constexpr std::uint8_t kDistanceExtraBits[] = {0, 0, 0, 0, 0, 1, 1, 1, 1};
constexpr std::uint8_t kDistanceExtra[] = {0, 0, 0, 0, 0, 0, 1, 0, 1};

struct Code {
  std::vector<std::uint8_t> lengths;
  std::vector<std::uint16_t> codes;
};

// The codes must be built before the lengths are moved into the result, which would leave the
// argument empty.
Code codeFor(std::vector<std::uint8_t> lengths) {
  Code c;
  c.codes = canonicalCodes(lengths);
  c.lengths = std::move(lengths);
  return c;
}

const Code& fixedLiterals() {
  static const Code code = [] {
    // Deflate's fixed literal code: 0-143 take 8 bits, 144-255 9, 256-279 7, 280-287 8. Only the
    // first 286 are used, since costOf walks the counts.
    std::vector<std::uint8_t> lengths(288, 8);
    for (std::size_t s = 144; s < 256; ++s) lengths[s] = 9;
    for (std::size_t s = 256; s < 280; ++s) lengths[s] = 7;
    return codeFor(std::move(lengths));
  }();
  return code;
}

const Code& fixedDistances() {
  // Deflate's fixed distance code: 5 bits for each of the 30 symbols.
  static const Code code = codeFor(std::vector<std::uint8_t>(kDistanceSymbols, 5));
  return code;
}

// Bits for the Huffman codes alone; extra bits are the same under fixed and dynamic codes, so they
// can be left out of the comparison.
std::uint64_t costOf(const std::vector<std::uint32_t>& counts, const std::vector<std::uint8_t>& lengths) {
  std::uint64_t bits = 0;
  for (std::size_t s = 0; s < counts.size(); ++s) bits += std::uint64_t{counts[s]} * lengths[s];
  return bits;
}

// How many input bytes from `at` on repeat the bytes `distance` before them.
inline std::size_t repeatLength(const unsigned char* data, std::size_t at, std::size_t end, std::size_t distance) {
  // The earlier bytes may lie before `data`, in the history kept ahead of the input; at most
  // kHistory bytes back, which is why distances stay at or below 8.
  return equalPrefix(data + at, data + at - distance, end - at);
}

// The code lengths of a dynamic block, run-length coded with deflate's symbols 16 (repeat the last
// length 3-6 times), 17 (3-10 zeros) and 18 (11-138 zeros).
struct LengthRun {
  std::uint8_t symbol;
  std::uint8_t extraBits;
  std::uint8_t extra;
};

// Example: lengths 5,5,5,5,5,0,0,0,0 give 5, then 16 with extra 1 (four repeats), then 17 with
// extra 1 (four zeros). 140 zeros give 18 with extra 127 for 138 of them, then two plain 0
// symbols.
std::vector<LengthRun> runsOf(const std::vector<std::uint8_t>& lengths) {
  std::vector<LengthRun> runs;
  for (std::size_t i = 0; i < lengths.size();) {
    const std::uint8_t value = lengths[i];
    std::size_t count = 1;
    while (i + count < lengths.size() && lengths[i + count] == value) ++count;
    i += count;
    if (value == 0) {
      while (count >= 11) {
        const std::size_t n = count < 138 ? count : 138;
        runs.push_back({18, 7, static_cast<std::uint8_t>(n - 11)});
        count -= n;
      }
      if (count >= 3) {
        runs.push_back({17, 3, static_cast<std::uint8_t>(count - 3)});
        count = 0;
      }
    } else {
      runs.push_back({value, 0, 0});
      --count;
      while (count >= 3) {
        const std::size_t n = count < 6 ? count : 6;
        runs.push_back({16, 2, static_cast<std::uint8_t>(n - 3)});
        count -= n;
      }
    }
    // Fewer than 3 left: these go out as plain length symbols.
    for (; count > 0; --count) runs.push_back({value, 0, 0});
  }
  return runs;
}

// The order in which deflate sends the code-length code's lengths; zeros at the end of this order
// can be left out.
constexpr std::uint8_t kLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A block's own codes and the header that describes them.
struct DynamicCodes {
  Code literals;
  Code distances;
  Code lengths;  // the code of the code lengths
  std::size_t literalCount = 0;
  std::size_t distanceCount = 0;
  std::size_t lengthCount = 0;
  std::vector<LengthRun> runs;
  std::uint64_t headerBits = 0;
};

DynamicCodes dynamicCodes(const std::vector<std::uint32_t>& literalCounts,
                          const std::vector<std::uint32_t>& distanceCounts) {
  DynamicCodes d;
  // Deflate limits literal and distance codes to 15 bits, and the code-length code to 7.
  d.literals = codeFor(huffmanLengths(literalCounts, 15));
  d.distances = codeFor(huffmanLengths(distanceCounts, 15));
  d.literalCount = kLiteralSymbols;
  while (d.literalCount > 257 && d.literals.lengths[d.literalCount - 1] == 0) --d.literalCount;
  d.distanceCount = kDistanceSymbols;
  while (d.distanceCount > 1 && d.distances.lengths[d.distanceCount - 1] == 0) --d.distanceCount;
  // Literal and distance lengths are run-coded as one sequence, so one run may cross from one
  // table into the other.
  std::vector<std::uint8_t> all(d.literals.lengths.begin(), d.literals.lengths.begin() + d.literalCount);
  all.insert(all.end(), d.distances.lengths.begin(), d.distances.lengths.begin() + d.distanceCount);
  d.runs = runsOf(all);
  std::vector<std::uint32_t> runCounts(19, 0);
  for (const LengthRun& r : d.runs) ++runCounts[r.symbol];
  d.lengths = codeFor(huffmanLengths(runCounts, 7));
  d.lengthCount = 19;
  while (d.lengthCount > 4 && d.lengths.lengths[kLengthOrder[d.lengthCount - 1]] == 0) --d.lengthCount;
  // Block type bits, HLIT, HDIST, HCLEN, then 3 bits for each code-length code length, then each
  // run's code and extra bits.
  d.headerBits = 3 + 5 + 5 + 4 + 3 * d.lengthCount;
  for (const LengthRun& r : d.runs) d.headerBits += d.lengths.lengths[r.symbol] + r.extraBits;
  return d;
}

}  // namespace

RunDeflater::RunDeflater(std::size_t pixelBytes) { restart(pixelBytes); }

void RunDeflater::restart(std::size_t pixelBytes) {
  pixelBytes_ = pixelBytes;
  window_.assign(kHistory, 0);
  pending_ = 0;
  consumed_ = 0;
  runLength_ = 0;
  runDistance_ = 0;
  // Sized once for a full block: literals() and match() flush exactly when it fills, so no write
  // goes past its end.
  symbols_.resize(kBlockSymbols);
  symbolCount_ = 0;
  literalCounts_.assign(kLiteralSymbols, 0);
  distanceCounts_.assign(kDistanceSymbols, 0);
  adler_ = Adler32();
  // out_ keeps its size, so the memory of earlier streams is reused.
  outSize_ = 0;
  bitBuffer_ = 0;
  bitCount_ = 0;
  started_ = false;
}

unsigned char* RunDeflater::room(std::size_t size) {
  // The window only grows; input always starts after the kHistory bytes of history.
  if (window_.size() < kHistory + size) window_.resize(kHistory + size);
  pending_ = size;
  return window_.data() + kHistory;
}

void RunDeflater::take() {
  scan(window_.data() + kHistory, pending_);
  consumed_ += pending_;
  // Keeps the last kHistory bytes of history plus input as the new history. With pending_ 3, bytes
  // 3..10 move down: old history 3..7, then input 0..2.
  std::memmove(window_.data(), window_.data() + pending_, kHistory);
  pending_ = 0;
}

void RunDeflater::zeros(std::size_t count) {
  if (count == 0) return;
  static constexpr unsigned char kZeros[kHistory] = {};
  unsigned char* history = window_.data();  // the last kHistory bytes taken
  // True when the last n bytes taken are all zero; n is at most kHistory, and fewer than n bytes
  // taken means no.
  auto endsInZeros = [&](std::size_t n) {
    if (consumed_ < n) return false;
    for (std::size_t k = kHistory - n; k < kHistory; ++k)
      if (history[k] != 0) return false;
    return true;
  };
  // A pending run at distance d repeats its last d bytes, so it can take zeros only when all of
  // them are zero.
  if (runLength_ > 0 && endsInZeros(runDistance_)) {
    runLength_ += count;  // a run of zeros goes on
    adler_.addRepeats(kZeros, 1, count);
  } else {
    if (runLength_ > 0) {
      match(runLength_, runDistance_);
      runLength_ = 0;
    }
    std::size_t left = count;
    // The distance-1 run needs a zero before it; without one, the first zero is written as a
    // literal.
    if (!endsInZeros(1)) {
      literals(kZeros, 1);  // the zero the run repeats
      --left;
    }
    // Two zeros after a nonzero byte: one literal zero, then one more literal, since a single byte
    // is below kMinMatch.
    if (left >= kMinMatch) {
      runLength_ = left;
      runDistance_ = 1;
      adler_.addRepeats(kZeros, 1, left);
    } else {
      literals(kZeros, left);
    }
  }
  // The zeros never reach the window; the history shifts by at most kHistory and ends in zeros.
  const std::size_t shift = count < kHistory ? count : kHistory;
  std::memmove(history, history + shift, kHistory - shift);
  std::memset(history + kHistory - shift, 0, shift);
  consumed_ += count;
}

void RunDeflater::scan(const unsigned char* data, std::size_t size) {
  std::size_t i = 0;
  // A run left pending by the last input goes on as long as the new bytes repeat it; it is written
  // only once it ends.
  if (runLength_ > 0) {
    const std::size_t more = repeatLength(data, 0, size, runDistance_);
    adler_.addRepeats(data - runDistance_, runDistance_, more);
    runLength_ += more;
    if (more == size) return;
    match(runLength_, runDistance_);
    runLength_ = 0;
    i = more;
  }
  // The checks on behind + i keep a match from reaching back before the first byte taken, where
  // the window holds only its starting zeros.
  const std::uint64_t behind = consumed_;  // bytes of input before data[0]
  std::size_t literalStart = i;
  while (i < size) {
    std::size_t length = 0, distance = 0;
    if (behind + i >= 1 && data[i] == data[i - 1]) {
      distance = 1;
      length = repeatLength(data, i, size, 1);
    }
    // The pixel distance is tried only for short byte runs and is kept only if longer. With 4-byte
    // pixels, ABCDABCD gives no byte run but a pixel run.
    if (length < kShortRun && behind + i >= pixelBytes_ && data[i] == data[i - pixelBytes_]) {
      const std::size_t pixelRun = repeatLength(data, i, size, pixelBytes_);
      if (pixelRun > length) {
        length = pixelRun;
        distance = pixelBytes_;
      }
    }
    if (length < kMinMatch) {
      // A run of 1 or 2 stays inside the literal span begun at literalStart.
      i += length > 0 ? length : 1;  // too short to pay: stays with the literals
      continue;
    }
    literals(data + literalStart, i - literalStart);
    // Pending literals go first so the checksum sees bytes in input order; the matched bytes are
    // added here since literals() adds only literal bytes.
    adler_.addRepeats(data + i - distance, distance, length);
    i += length;
    literalStart = i;
    // A match reaching the end is held back so the next input can lengthen it.
    if (i == size) {
      runLength_ = length;  // may go on in the next input
      runDistance_ = distance;
      return;
    }
    match(length, distance);
  }
  literals(data + literalStart, size - literalStart);
}

void RunDeflater::literals(const unsigned char* data, std::size_t count) {
  adler_.add(data, count);
  for (std::size_t k = 0; k < count; ++k) {
    symbols_[symbolCount_++] = data[k];
    ++literalCounts_[data[k]];
    if (symbolCount_ == kBlockSymbols) flushBlock(false);
  }
}

void RunDeflater::match(std::size_t length, std::size_t distance) {
  const auto& codes = lengthCodes();
  while (length > 0) {
    std::size_t part = length < kMaxMatch ? length : kMaxMatch;
    // No part may leave a remainder below kMinMatch. Length 260 splits 257 + 3 rather than 258 +
    // 2; 259 splits 256 + 3.
    if (length - part > 0 && length - part < kMinMatch) part = length - kMinMatch;
    symbols_[symbolCount_++] = kMatchFlag | static_cast<std::uint32_t>(part << 4 | distance);
    ++literalCounts_[codes[part].symbol];
    ++distanceCounts_[kDistanceSymbol[distance]];
    length -= part;
    if (symbolCount_ == kBlockSymbols) flushBlock(false);
  }
}

void RunDeflater::makeRoom(std::size_t bytes) {
  // Grows at least twofold, so repeated small appends stay cheap.
  if (out_.size() < outSize_ + bytes) out_.resize(std::max(outSize_ + bytes, 2 * out_.size()));
}

void RunDeflater::alignToByte() {
  // Writes the remaining bits byte by byte, the last byte padded with zeros.
  for (; bitCount_ > 0; bitCount_ -= 8) {
    putByte(static_cast<unsigned char>(bitBuffer_ & 0xff));
    bitBuffer_ >>= 8;
  }
  bitCount_ = 0;
  bitBuffer_ = 0;
}

void RunDeflater::flushBlock(bool last) {
  if (!started_) {
    // Deflate with a 32 KiB window, "fastest" level; the two bytes are a multiple of 31.
    putByte(0x78);
    putByte(0x01);
    started_ = true;
  }
  // End of block is sent once per block, so it needs a code in both tables and a share of the
  // cost.
  literalCounts_[kEndOfBlock] = 1;
  const DynamicCodes dynamic = dynamicCodes(literalCounts_, distanceCounts_);
  const Code& fixedLit = fixedLiterals();
  const Code& fixedDist = fixedDistances();
  const std::uint64_t fixedBits = costOf(literalCounts_, fixedLit.lengths) + costOf(distanceCounts_, fixedDist.lengths);
  const std::uint64_t dynamicBits = dynamic.headerBits + costOf(literalCounts_, dynamic.literals.lengths) +
                                    costOf(distanceCounts_, dynamic.distances.lengths);
  // On a tie the fixed code wins; it needs no header.
  const bool useFixed = fixedBits <= dynamicBits;
  const Code& lit = useFixed ? fixedLit : dynamic.literals;
  const Code& dist = useFixed ? fixedDist : dynamic.distances;

  // A symbol takes at most 15 + 5 + 15 + 13 bits, the code tables under 700 bytes.
  makeRoom(symbolCount_ * 6 + 1024);
  // BFINAL bit, then block type 01 for fixed or 10 for dynamic codes.
  putBits(last ? 1 : 0, 1);
  if (useFixed) {
    putBits(1, 2);
  } else {
    putBits(2, 2);
    // HLIT, HDIST and HCLEN as deflate stores them, each less its minimum.
    putBits(dynamic.literalCount - 257, 5);
    putBits(dynamic.distanceCount - 1, 5);
    putBits(dynamic.lengthCount - 4, 4);
    for (std::size_t k = 0; k < dynamic.lengthCount; ++k) putBits(dynamic.lengths.lengths[kLengthOrder[k]], 3);
    for (const LengthRun& r : dynamic.runs) {
      putBits(dynamic.lengths.codes[r.symbol], dynamic.lengths.lengths[r.symbol]);
      putBits(r.extra, r.extraBits);
    }
  }
  const auto& codes = lengthCodes();
  for (std::size_t k = 0; k < symbolCount_; ++k) {
    const std::uint32_t s = symbols_[k];
    if (s < kMatchFlag) {
      putBits(lit.codes[s], lit.lengths[s]);
      continue;
    }
    // Unpacks what match() packed: 9 bits of length above 4 bits of distance.
    const std::size_t length = (s >> 4) & 0x1ff;
    const std::size_t distance = s & 0xf;
    const LengthCode& lc = codes[length];
    putBits(lit.codes[lc.symbol], lit.lengths[lc.symbol]);
    putBits(lc.extra, lc.extraBits);
    const std::uint8_t ds = kDistanceSymbol[distance];
    putBits(dist.codes[ds], dist.lengths[ds]);
    putBits(kDistanceExtra[distance], kDistanceExtraBits[distance]);
  }
  putBits(lit.codes[kEndOfBlock], lit.lengths[kEndOfBlock]);
  // The counts start again for the next block; symbols_ keeps its memory.
  symbolCount_ = 0;
  std::fill(literalCounts_.begin(), literalCounts_.end(), 0);
  std::fill(distanceCounts_.begin(), distanceCounts_.end(), 0);
}

void RunDeflater::finish() {
  // A run reaching the end of the input is written before the last block.
  if (runLength_ > 0) {
    match(runLength_, runDistance_);
    runLength_ = 0;
  }
  flushBlock(true);
  // The zlib trailer, Adler-32 most significant byte first, starts on a byte boundary.
  alignToByte();
  const std::uint32_t check = adler_.value();
  for (int shift = 24; shift >= 0; shift -= 8) putByte(static_cast<unsigned char>(check >> shift));
}

}  // namespace render
