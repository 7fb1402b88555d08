#include "Adler32.h"

namespace render {

namespace {

constexpr std::uint64_t kModulus = 65521;
// Bytes added one by one between reductions: the weighted sum grows by at most 255 * n * n / 2
// plus n times the sum, far inside 64 bits.
constexpr std::size_t kBytesPerReduction = 1u << 20;

}  // namespace

void Adler32::reduce() {
  sum_ %= kModulus;
  weighted_ %= kModulus;
}

void Adler32::add(const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t n = size < kBytesPerReduction ? size : kBytesPerReduction;
    std::uint64_t a = sum_, b = weighted_;
    for (std::size_t i = 0; i < n; ++i) {
      a += data[i];
      b += a;
    }
    sum_ = a;
    weighted_ = b;
    reduce();
    data += n;
    size -= n;
  }
}

void Adler32::addRepeats(const unsigned char* pattern, std::size_t period, std::size_t length) {
  // Byte k of the run is pattern[k % period]; it adds itself to the sum and (length - k) times
  // itself to the weighted sum. Phase q occurs t times, at k = q, q + period, ...
  reduce();
  const std::uint64_t n = length % kModulus;
  std::uint64_t plain = 0, weighted = 0;
  for (std::size_t q = 0; q < period && q < length; ++q) {
    if (pattern[q] == 0) continue;  // most runs are zeros: they only move the weighted sum
    const std::uint64_t t = (length - q + period - 1) / period;
    const std::uint64_t tMod = t % kModulus;
    // Sum over the occurrences of (length - q - j * period), j < t.
    const std::uint64_t pairs = (t * (t - 1) / 2) % kModulus;
    const std::uint64_t distance = (((length - q) % kModulus) * tMod + kModulus * kModulus -
                                    (period % kModulus) * pairs) % kModulus;
    plain += pattern[q] * tMod;
    weighted += pattern[q] * distance;
  }
  weighted_ = (weighted_ + n * sum_ + weighted) % kModulus;
  sum_ = (sum_ + plain) % kModulus;
}

std::uint32_t Adler32::value() {
  reduce();
  return static_cast<std::uint32_t>(weighted_ << 16 | sum_);
}

}  // namespace render
