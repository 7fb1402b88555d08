#pragma once
// The rules that decide which name of a place the German map shows: a German name only where
// German has one of its own, else the place's own spelling with its accents.

#include <array>
#include <string>
#include <vector>

namespace worlddata {

// The rules, for counting what each one changed.
enum class NameRule {
    StrayCharacters,  // soft hyphens and outer blanks taken out
    AccentsKept,      // the local spelling instead of its accent-stripped form
    Transcription,    // a German name with marks German does not write
    UnitName,         // a German name of the administrative unit, not of the town
    OlderName,        // an older German name of a smaller city
    Misspelling,      // Natural Earth's name one letter off the gazetteer's for the city there
    StrippedGerman,   // a German entry that is only the city's own name without its accents
    OtherTranscription,  // a German entry that only romanises the name another way
    LongForm,         // a German entry that is the official long form of the name
    OlderNameInUse,   // an older German name of a smaller city that German still uses
    Reviewed,         // the reviewed table in german_names.cpp
    SpotName,         // Natural Earth's name none of the gazetteer's for the city at the spot
    Count,
};
const char* nameRuleTitle(NameRule rule);

struct NameRuleCounts {
    std::array<int, static_cast<size_t>(NameRule::Count)> changed{};
    std::vector<std::string> corrections;  // "Shenyeng → Shenyang", printed with the counts
    std::vector<std::string> spotNames;    // "Pec → Čačak", likewise
    void count(NameRule rule) { ++changed[static_cast<size_t>(rule)]; }
};

// `name` without soft hyphens and without blanks at either end.
std::string withoutStrayCharacters(const std::string& name);

// Whether `name` uses only ASCII and the letters of the Latin alphabets' own spelling (Latin-1,
// Latin Extended-A without the breves of transcriptions, the Romanian comma-below letters).
bool isLatinSpelling(const std::string& name);

// Whether a German name carries marks that German writes in no name of its own: macrons and
// breves of transcriptions, carons on vowels, dots below, modifier letters, the ayin and the
// schwa ("Kermānschāh", "Qoʻqon").
bool hasTranscriptionMarks(const std::string& name);

// Whether `german` names the administrative unit rather than the town `own`: an added unit word
// such as "-Distrikt", "-shi" or " City" that `own` does not carry.
bool namesUnit(const std::string& german, const std::string& own);

// Whether `german` has a German umlaut or ß that `own` lacks.
bool addsUmlauts(const std::string& german, const std::string& own);

// Whether `german` only romanises `own` another way: the two at most two letters apart as the
// names are compared (accents, case, blanks and marks left aside), and no German spelling added
// that `own` lacks (umlauts, ß, "sch", "ch", "ss", "ck", "kk", "tz", "w", s for z): "Samarqand"
// for Samarkand, "Kota Bahru" for Kota Bharu; not "Taschkent", "Mossul", "Balch" or "Kundus".
bool onlyTranscribes(const std::string& german, const std::string& own);

// Whether `german` is `own` lengthened to an official long form by Spanish or Portuguese
// words ("Oaxaca de Juárez", "Victoria de Durango").
bool isLongForm(const std::string& german, const std::string& own);

// `name` with the Romanian comma-below letters where it has the cedilla forms (ş ţ Ş Ţ).
std::string withCommaBelow(const std::string& name);

// `name` without the apostrophes of a transliterated soft sign ("Nal'chik", "Sovetskaya Gavan'").
std::string withoutApostrophes(const std::string& name);

// The record text of the names a place or country is found by besides its `name` and
// `localName`: the tag, then each of `candidates` once as the lookup reads them (accents and
// case left aside), blanks trimmed; "" when none is left.
std::string otherNamesText(const std::string& name, const std::string& localName,
                           const std::vector<std::string>& candidates);

}  // namespace worlddata
