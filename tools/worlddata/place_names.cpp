/*
 * Implements the name tests and rewrites that decide which spelling of a place the map shows. A
 * UTF-8 code point walker drives the script tests isLatinSpelling and hasTranscriptionMarks. A
 * byte-level edit distance and overlapping substring counts drive onlyTranscribes. Plain substring
 * replacement drives the spelling rewrites. The functions keep no state between calls.
 */
#include "place_names.hpp"

#include <algorithm>
#include <vector>
#include <cstdint>
#include <string_view>

#include "ot/dataset.hpp"
#include "ot/plain_latin.hpp"
#include "text.hpp"

namespace worlddata {

namespace {

// Code points of a UTF-8 text; malformed bytes read as U+FFFD.
template <typename Visit>
bool allCodePoints(std::string_view s, Visit visit) {
    // The visitor returning false stops the walk and makes the result false, which lets callers
    // end the walk at the first code point that decides the answer.
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte alone sets the sequence length; continuation bytes are not checked and
        // only their low six bits are used.
        size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // A sequence that runs past the end produces one U+FFFD visit whose answer ends the walk.
        // isLatinSpelling therefore reports false for such text, and hasTranscriptionMarks reports
        // no marks.
        if (extra > 0 && i + extra >= s.size()) return visit(0xFFFDu);
        for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if (!visit(cp)) return false;
        i += extra + 1;
    }
    return true;
}

// Breves on i, o and u: Korean and Central Asian transcriptions ("Ch’ŏngjin", "Kŭlob").
bool isTranscriptionBreve(uint32_t cp) { return cp == 0x12C || cp == 0x12D || cp == 0x14E || cp == 0x14F || cp == 0x16C || cp == 0x16D; }
// Macrons on vowels: Japanese, Arabic and Persian transcriptions ("Kōbe", "Qairawān").
bool isMacronVowel(uint32_t cp) {
    // Only the ten macron vowels in the Latin Extended-A block are tested here; the Pinyin vowels
    // with macrons are left to other ranges.
    return cp == 0x100 || cp == 0x101 || cp == 0x112 || cp == 0x113 || cp == 0x12A || cp == 0x12B || cp == 0x14C ||
           cp == 0x14D || cp == 0x16A || cp == 0x16B;
}

}  // namespace

const char* nameRuleTitle(NameRule rule) {
    // NameRule::Count falls through to the empty string.
    switch (rule) {
        case NameRule::StrayCharacters: return "stray characters";
        case NameRule::AccentsKept: return "accents kept";
        case NameRule::Transcription: return "transcriptions";
        case NameRule::UnitName: return "unit names";
        case NameRule::OlderName: return "older German names";
        case NameRule::Misspelling: return "gazetteer spellings";
        case NameRule::StrippedGerman: return "German entries without accents";
        case NameRule::OtherTranscription: return "German entries of another transcription";
        case NameRule::LongForm: return "German entries of the long form";
        case NameRule::OlderNameInUse: return "older German names in use";
        case NameRule::Reviewed: return "reviewed table";
        case NameRule::SpotName: return "gazetteer names at the spot";
        case NameRule::Count: break;
    }
    return "";
}

std::string withoutStrayCharacters(const std::string& name) {
    std::string out;
    // Copies the text between matches and steps over the two matched bytes each time, then trims
    // both ends of the result.
    for (size_t at = 0;;) {
        const size_t soft = name.find("\xC2\xAD", at);
        out.append(name, at, soft == std::string::npos ? std::string::npos : soft - at);
        if (soft == std::string::npos) break;
        at = soft + 2;
    }
    return trim(out);
}

bool isLatinSpelling(const std::string& name) {
    return allCodePoints(name, [](uint32_t cp) {
        if (cp < 0x80) return true;
        // Latin-1 and Latin Extended-A letters pass except the multiplication and division signs
        // and the transcription breves; the four code points 0x218 to 0x21B cover the comma-below
        // letters. An empty name passes.
        if (cp >= 0xC0 && cp < 0x180) return cp != 0xD7 && cp != 0xF7 && !isTranscriptionBreve(cp);
        return cp >= 0x218 && cp <= 0x21B;
    });
}

bool hasTranscriptionMarks(const std::string& name) {
    // The lambda returns false to stop at the first mark found, so the negated walk result reads
    // as "a mark was seen".
    return !allCodePoints(name, [](uint32_t cp) {
        if (isMacronVowel(cp) || isTranscriptionBreve(cp)) return false;
        if (cp >= 0x1CD && cp <= 0x1DC) return false;  // vowels with carons: Pinyin tones
        if (cp == 0x18F || cp == 0x259) return false;   // the schwa
        if (cp >= 0x2B0 && cp <= 0x36F) return false;  // modifier letters ("Qoʻqon") and combining marks
        if (cp >= 0x1E00 && cp <= 0x1EFF) return false; // dots below and Vietnamese tone letters
        if (cp == 0x2018) return false;                 // the ayin of Arabic transcriptions
        return true;
    });
}

bool namesUnit(const std::string& german, const std::string& own) {
    static const char* const kUnitWords[] = {"-Distrikt", " Distrikt", "-shi", "-si", "-gun", "-ku", " City",
                                             "-Gemeinde", " District", " Municipality"};
    for (const std::string_view word : kUnitWords) {
        // The word must follow at least one character, so a name that is only the unit word does
        // not count. When `own` ends in the same word, the word belongs to the town's own name and
        // is skipped.
        if (german.size() <= word.size() || german.compare(german.size() - word.size(), word.size(), word) != 0) continue;
        if (own.size() >= word.size() && own.compare(own.size() - word.size(), word.size(), word) == 0) continue;
        return true;
    }
    return false;
}

bool addsUmlauts(const std::string& german, const std::string& own) {
    // Each umlaut or ß is tested by its UTF-8 byte sequence; one letter present in `german` and
    // absent anywhere in `own` is enough.
    for (const char* letter : {"ä", "ö", "ü", "ß", "Ä", "Ö", "Ü"})
        if (german.find(letter) != std::string::npos && own.find(letter) == std::string::npos) return true;
    return false;
}

namespace {

// How many letters to add, drop or change to make `a` into `b`.
size_t lettersApart(const std::string& a, const std::string& b) {
    // Keeps a single row of the edit-distance table, where `diagonal` carries the previous row's
    // value from the column before. The distance counts bytes, not code points, so the folded
    // forms from foldName are what gets compared. For example, "samarqand" against "samarkand"
    // gives 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

size_t occurrences(const std::string& text, std::string_view part) {
    size_t count = 0;
    // The search restarts one byte after each match, so overlapping matches count. For example,
    // "sch" also adds one "ch".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

void replaceAll(std::string* text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that itself contains `from` is
    // not rewritten again; with an empty `to` it resumes at the same position.
    for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
        text->replace(at, from.size(), to);
}

}  // namespace

bool onlyTranscribes(const std::string& german, const std::string& own) {
    constexpr size_t kMostLettersApart = 2;
    const std::string g = foldName(german);
    const std::string o = foldName(own);
    // Tracing "Taschkent" against "Tashkent": the folded forms are one apart and no umlaut is
    // added, but "sch" occurs once against zero times, so the loop below returns false.
    if (g.empty() || o.empty() || lettersApart(g, o) > kMostLettersApart || addsUmlauts(german, own)) return false;
    for (const std::string_view spelling : {"sch", "ch", "ss", "ck", "kk", "tz", "w"})
        if (occurrences(g, spelling) > occurrences(o, spelling)) return false;
    // German writes the voiced s as s ("Kundus" for Kondoz).
    return occurrences(g, "z") >= occurrences(o, "z");
}

bool isLongForm(const std::string& german, const std::string& own) {
    // Blanks are added at both ends so that " de " and " da " also match the first and last word.
    // This test runs on the unfolded text and is case-sensitive.
    const std::string g = " " + german + " ";
    const bool joined = g.find(" de ") != std::string::npos || g.find(" da ") != std::string::npos;
    const std::string o = foldName(own);
    // The folded German name must be strictly longer than the folded own name and contain it
    // whole. For example, "Oaxaca de Juárez" against "Oaxaca" passes.
    return joined && !o.empty() && foldName(german).size() > o.size() && foldName(german).find(o) != std::string::npos;
}

std::string withCommaBelow(const std::string& name) {
    std::string out = name;
    replaceAll(&out, "ş", "ș");
    replaceAll(&out, "Ş", "Ș");
    replaceAll(&out, "ţ", "ț");
    replaceAll(&out, "Ţ", "Ț");
    return out;
}

std::string withoutApostrophes(const std::string& name) {
    std::string out = name;
    replaceAll(&out, "'", "");
    replaceAll(&out, "’", "");
    return out;
}

std::string otherNamesText(const std::string& name, const std::string& localName,
                           const std::vector<std::string>& candidates) {
    // The shown name and local name are seeded as already seen, so a candidate that only repeats
    // either of them in lookup form is left out.
    std::vector<std::string> seen = {ot::lookupForm(name), ot::lookupForm(localName)};
    std::string text;
    for (const std::string& candidate : candidates) {
        const std::string other = trim(candidate);
        const std::string form = ot::lookupForm(other);
        // A candidate holding the separator character would split into two names when read back,
        // so it is dropped.
        if (other.empty() || other.find(ot::kOtherNamesSeparator) != std::string::npos ||
            std::find(seen.begin(), seen.end(), form) != seen.end())
            continue;
        seen.push_back(form);
        // The tag opens the text before the first kept name, and the separator comes before each
        // later one.
        text += text.empty() ? ot::kOtherNamesTag : std::string(1, ot::kOtherNamesSeparator);
        text += other;
    }
    return text;
}

}  // namespace worlddata
