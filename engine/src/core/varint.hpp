#pragma once
// The coordinate deltas of the .otd geometry block: zigzag LEB128 values of at most five bytes.

#include <cstddef>
#include <cstdint>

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

}  // namespace ot::otd
