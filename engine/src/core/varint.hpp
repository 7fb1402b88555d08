#pragma once
// The coordinate deltas of the .otd geometry block: zigzag LEB128 values of at most five bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ot/dataset.hpp"

namespace ot::otd {

// What a fifth byte may hold. Drawing takes its low four bits and stops only at a continuation
// bit; the checks of imported packages refuse any bit above the 32-bit value.
enum class FifthByte {
    lowBitsOnly,
    atMost15,
};

// Reads one value from data[*pos] on, never past data[end - 1], and advances *pos. Returns false
// when the block ends inside the value or its fifth byte breaks `rule`; *value is then untouched.
inline bool readVarint(const uint8_t* data, size_t end, size_t* pos, int32_t* value, FifthByte rule) {
    uint32_t raw = 0;
    for (int i = 0; i < 5; ++i) {
        if (*pos >= end) return false;
        const uint8_t byte = data[(*pos)++];
        if (i == 4) {
            if ((byte & 0x80u) || (rule == FifthByte::atMost15 && byte > 15)) return false;
            raw |= static_cast<uint32_t>(byte & 0x0Fu) << 28;
            break;
        }
        raw |= static_cast<uint32_t>(byte & 0x7Fu) << (7 * i);
        if (!(byte & 0x80u)) break;
    }
    *value = static_cast<int32_t>((raw >> 1) ^ (0u - (raw & 1u)));
    return true;
}

// How one ring of an imported package decoded.
enum class CheckedRing {
    ok,
    damaged,       // a value runs past the block or breaks the fifth-byte rule
    outsideEarth,  // a running sum leaves the earth
};

// Decodes `pointCount` pairs from data[*pos] on as the imported-package checks demand: every fifth
// byte at most 15, and 64-bit running sums from 0 that stay within 180 degrees of longitude and 90
// of latitude (at 1,000,000 units per degree) after every pair. Each point also goes to *points
// when given.
inline CheckedRing decodeCheckedRing(const uint8_t* data, size_t end, size_t* pos, uint64_t pointCount,
                                     std::vector<Point>* points) {
    constexpr int64_t kMaxLonUnits = 180000000;
    constexpr int64_t kMaxLatUnits = 90000000;
    int64_t sumLon = 0;
    int64_t sumLat = 0;
    for (uint64_t i = 0; i < pointCount; ++i) {
        int32_t dLon = 0;
        int32_t dLat = 0;
        if (!readVarint(data, end, pos, &dLon, FifthByte::atMost15) ||
            !readVarint(data, end, pos, &dLat, FifthByte::atMost15))
            return CheckedRing::damaged;
        sumLon += dLon;
        sumLat += dLat;
        if (sumLon < -kMaxLonUnits || sumLon > kMaxLonUnits || sumLat < -kMaxLatUnits || sumLat > kMaxLatUnits)
            return CheckedRing::outsideEarth;
        if (points)
            points->push_back({static_cast<double>(sumLon) / 1000000.0, static_cast<double>(sumLat) / 1000000.0});
    }
    return CheckedRing::ok;
}

}  // namespace ot::otd
