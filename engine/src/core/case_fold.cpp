#include "ot/case_fold.hpp"

#include <cstdint>

namespace ot {

namespace {

// Ranges where capitals and small letters alternate; `capitalOdd` when the capital comes second.
struct AlternatingPairs {
    uint32_t first, last;
    bool capitalOdd;
};
constexpr AlternatingPairs kPairs[] = {
    {0x0100, 0x012F, false}, {0x0132, 0x0137, false}, {0x0139, 0x0148, true},  {0x014A, 0x0177, false},
    {0x0179, 0x017E, true},  {0x01CD, 0x01DC, true},  {0x01DE, 0x01EF, false}, {0x01F4, 0x01F5, false},
    {0x01F8, 0x021F, false}, {0x0222, 0x0233, false}, {0x0246, 0x024F, false}, {0x0460, 0x0481, false},
    {0x048A, 0x04BF, false}, {0x04C1, 0x04CE, true},  {0x04D0, 0x052F, false}, {0x1E00, 0x1E95, false},
    {0x1EA0, 0x1EFF, false},
};

uint32_t foldCodePoint(uint32_t cp) {
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
    if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) return cp + 0x20;  // Greek, with the diaeresis capitals
    if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;                  // Cyrillic А..Я
    if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;                  // Cyrillic Ѐ..Џ
    for (const AlternatingPairs& p : kPairs) {
        if (cp < p.first || cp > p.last) continue;
        const bool isCapital = ((cp & 1u) == 1u) == p.capitalOdd;
        return isCapital ? cp + 1 : cp;
    }
    switch (cp) {
        case 0x0130: return 'i';     // İ: the dot is the letter's own, not a mark to keep
        case 0x0178: return 0xFF;    // Ÿ
        case 0x0386: return 0x3AC;   // Ά
        case 0x0388: return 0x3AD;   // Έ
        case 0x0389: return 0x3AE;   // Ή
        case 0x038A: return 0x3AF;   // Ί
        case 0x038C: return 0x3CC;   // Ό
        case 0x038E: return 0x3CD;   // Ύ
        case 0x038F: return 0x3CE;   // Ώ
        case 0x03C2: return 0x3C3;   // ς, the sigma at a word's end
        case 0x04C0: return 0x4CF;   // Ӏ
        case 0x1E9E: return 0xDF;    // ẞ
        default: return cp;
    }
}

// Writes the UTF-8 bytes of `cp` to `bytes`; returns how many.
size_t encodeUtf8(uint32_t cp, char* bytes) {
    if (cp < 0x80) {
        bytes[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Hands the folded bytes of `utf8` to `emit`, a piece at a time, until it returns false; returns
// whether it never did.
template <typename Emit>
bool foldEach(std::string_view utf8, Emit emit) {
    for (size_t i = 0; i < utf8.size();) {
        const char c = utf8[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            if (!emit(std::string_view(&lower, 1))) return false;
            ++i;
            continue;
        }
        // Every character folded here takes two or three bytes; longer ones, and bytes that are
        // no well-formed UTF-8, are passed on as they are.
        const unsigned char lead = static_cast<unsigned char>(c);
        size_t length = 0;
        uint32_t cp = 0;
        if ((lead & 0xE0) == 0xC0 && lead >= 0xC2 && i + 1 < utf8.size() && isContinuation(utf8[i + 1])) {
            length = 2;
            cp = (uint32_t(lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
        } else if ((lead & 0xF0) == 0xE0 && i + 2 < utf8.size() && isContinuation(utf8[i + 1]) &&
                   isContinuation(utf8[i + 2])) {
            cp = (uint32_t(lead & 0x0F) << 12) | (uint32_t(static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
            if (cp >= 0x800) length = 3;  // not an overlong form
        }
        if (length == 0) {
            if (!emit(utf8.substr(i, 1))) return false;
            ++i;
            continue;
        }
        char bytes[3];
        if (!emit(std::string_view(bytes, encodeUtf8(foldCodePoint(cp), bytes)))) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string foldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    foldEach(utf8, [&](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}

bool equalsFolded(std::string_view utf8, std::string_view folded) {
    size_t at = 0;
    const bool same = foldEach(utf8, [&](std::string_view piece) {
        if (at + piece.size() > folded.size() || folded.compare(at, piece.size(), piece) != 0) return false;
        at += piece.size();
        return true;
    });
    return same && at == folded.size();
}

std::string upperUtf8(const std::string& text) {
    // Byte for byte, so the text keeps its length and stays valid UTF-8: a to z, and the Latin-1
    // letters U+00E0 .. U+00FE (two bytes, C3 A0 .. C3 BE, without the division sign C3 B7), whose
    // capitals lie 0x20 lower in the same second byte. A German name in capitals must not keep a
    // small umlaut ("RUMÄNIEN", not "RUMäNIEN"); ß and every other character stay as they are.
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte >= 'a' && byte <= 'z') {
            out[i] = static_cast<char>(byte - 0x20);
        } else if (byte == 0xC3 && i + 1 < out.size()) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return out;
}

}  // namespace ot
