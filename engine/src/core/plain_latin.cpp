#include "ot/plain_latin.hpp"

#include <cstdint>
#include <iterator>

#include "ot/case_fold.hpp"

namespace ot {

namespace {

// Base letters of U+00C0 to U+017F; empty where the character is no letter (× and ÷).
constexpr const char* kBase[] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",  // U+00C0
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "TH", "ss",  // U+00D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // U+00E0
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",  // U+00F0
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",  // U+0100
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",  // U+0110
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",  // U+0120
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",  // U+0130
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "N", "n", "O", "o", "O", "o",  // U+0140
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",  // U+0150
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",  // U+0160
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",  // U+0170
};
static_assert(std::size(kBase) == 0x180 - 0xC0);

// Small Greek vowels with tonos or dialytika, and the Cyrillic ё, each with the letter it is
// written as without the mark: capitals carry no tonos, and ё is mostly typed as е.
struct Unmarked {
    const char* marked;
    const char* plain;
};
constexpr Unmarked kUnmarked[] = {
    {"ά", "α"}, {"έ", "ε"}, {"ή", "η"}, {"ί", "ι"}, {"ϊ", "ι"}, {"ΐ", "ι"}, {"ό", "ο"},
    {"ύ", "υ"}, {"ϋ", "υ"}, {"ΰ", "υ"}, {"ώ", "ω"}, {"ё", "е"},
};

std::string withoutGreekAndCyrillicMarks(std::string text) {
    // Greek and Cyrillic small letters start with these bytes; text without them has no such mark.
    if (text.find_first_of("\xCE\xCF\xD1") == std::string::npos) return text;
    for (const Unmarked& u : kUnmarked) {
        const std::string_view marked(u.marked);
        for (size_t at = text.find(marked); at != std::string::npos; at = text.find(marked, at))
            text.replace(at, marked.size(), u.plain);
    }
    return text;
}

// Blanks, hyphens, periods and both apostrophes between the parts of a name: typed one for the
// other, or left out ("Neu Delhi", "St Petersburg", "Xi’an" typed "Xi'an"), they read alike.
bool isSeparatorAt(std::string_view text, size_t at, size_t* length) {
    const char c = text[at];
    *length = 1;
    if (c == ' ' || c == '\t' || c == '-' || c == '.' || c == '\'') return true;
    // U+2010 and U+2011, hyphens, and U+2019, the typographic apostrophe.
    if (text.compare(at, 2, "\xE2\x80") != 0 || at + 2 >= text.size()) return false;
    const unsigned char third = static_cast<unsigned char>(text[at + 2]);
    *length = 3;
    return third == 0x90 || third == 0x91 || third == 0x99;
}

std::string withoutSeparators(std::string text) {
    size_t kept = 0;
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        if (isSeparatorAt(text, at, &length)) {
            at += length;
            continue;
        }
        text[kept++] = text[at++];
    }
    text.resize(kept);
    return text;
}

}  // namespace

bool hasUmlaut(std::string_view utf8) {
    for (size_t i = 0; i + 1 < utf8.size(); ++i) {
        if (static_cast<unsigned char>(utf8[i]) != 0xC3) continue;
        switch (static_cast<unsigned char>(utf8[i + 1])) {
            case 0x84: case 0x96: case 0x9C: case 0xA4: case 0xB6: case 0xBC: return true;
            default: break;
        }
    }
    return false;
}

std::string lookupForm(std::string_view utf8) {
    if (isAscii(utf8)) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return withoutSeparators(std::move(out));
    }
    return withoutSeparators(withoutGreekAndCyrillicMarks(plainLatin(foldCase(utf8))));
}

std::string umlautDigraphForm(std::string_view utf8) {
    if (!hasUmlaut(utf8)) return lookupForm(utf8);
    std::string folded = foldCase(utf8);
    constexpr Unmarked kDigraphs[] = {{"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}};
    for (const Unmarked& d : kDigraphs) {
        const std::string_view umlaut(d.marked);
        for (size_t at = folded.find(umlaut); at != std::string::npos; at = folded.find(umlaut, at))
            folded.replace(at, umlaut.size(), d.plain);
    }
    return lookupForm(folded);
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string plainLatin(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // Two-byte characters up to U+01FF and U+0218..U+021B; the rest is copied.
        if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            const uint32_t cp = (uint32_t(c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            const char* base = nullptr;
            if (cp >= 0xC0 && cp < 0x180) base = kBase[cp - 0xC0];
            else if (cp >= 0x218 && cp <= 0x21B) base = (cp & 2) ? ((cp & 1) ? "t" : "T") : ((cp & 1) ? "s" : "S");
            if (base && *base) {
                out += base;
                i += 2;
                continue;
            }
        }
        out.push_back(utf8[i++]);
    }
    return out;
}

}  // namespace ot
