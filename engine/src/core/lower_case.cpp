#include "ot/lower_case.hpp"

#include <cstdint>

#include "ot/utf8.hpp"

namespace ot {

namespace {

bool inPairs(uint32_t cp, uint32_t first, uint32_t last) { return cp >= first && cp <= last && (cp - first) % 2 == 0; }

// The small letter of a capital; the code point itself for anything else.
uint32_t smallLetter(uint32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
    if (cp < 0xC0) return cp;
    if (cp <= 0xDE) return cp == 0xD7 ? cp : cp + 0x20;  // × is no letter
    if (cp == 0x130) return 'i';
    if (cp == 0x178) return 0xFF;
    // Latin Extended-A and -B: capital and small letter side by side.
    if (inPairs(cp, 0x100, 0x12E) || inPairs(cp, 0x132, 0x136) || inPairs(cp, 0x14A, 0x176) ||
        inPairs(cp, 0x200, 0x21E) || inPairs(cp, 0x222, 0x232))
        return cp + 1;
    if (inPairs(cp, 0x139, 0x147) || inPairs(cp, 0x179, 0x17D) || inPairs(cp, 0x1CD, 0x1DB)) return cp + 1;
    // Greek.
    if (cp == 0x386) return 0x3AC;
    if (cp >= 0x388 && cp <= 0x38A) return cp + 37;
    if (cp == 0x38C) return 0x3CC;
    if (cp == 0x38E || cp == 0x38F) return cp + 63;
    if ((cp >= 0x391 && cp <= 0x3A1) || (cp >= 0x3A3 && cp <= 0x3AB)) return cp + 0x20;
    // Cyrillic.
    if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
    if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
    if (inPairs(cp, 0x460, 0x480) || inPairs(cp, 0x48A, 0x4BE) || inPairs(cp, 0x4D0, 0x52E)) return cp + 1;
    if (cp == 0x4C0) return 0x4CF;
    if (inPairs(cp, 0x4C1, 0x4CD)) return cp + 1;
    // Latin Extended Additional (Vietnamese and others) and the capital sharp s.
    if (inPairs(cp, 0x1E00, 0x1E94) || inPairs(cp, 0x1EA0, 0x1EFE)) return cp + 1;
    if (cp == 0x1E9E) return 0xDF;
    return cp;
}

bool isContinuation(std::string_view text, size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

}  // namespace

std::string lowerCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Every capital this knows lies below U+2000, in one to three bytes; longer sequences and
        // broken ones are copied byte by byte.
        if (lead < 0x80) {
            out.push_back(static_cast<char>(smallLetter(lead)));
            ++i;
        } else if (lead >= 0xC2 && lead <= 0xDF && isContinuation(utf8, i + 1)) {
            appendUtf8(smallLetter((uint32_t(lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)),
                       &out);
            i += 2;
        } else if (lead == 0xE1 && isContinuation(utf8, i + 1) && isContinuation(utf8, i + 2)) {
            const uint32_t cp = (uint32_t(lead & 0x0F) << 12) |
                                (uint32_t(static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                                (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
            appendUtf8(smallLetter(cp), &out);
            i += 3;
        } else {
            out.push_back(utf8[i++]);
        }
    }
    return out;
}

}  // namespace ot
