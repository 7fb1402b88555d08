#pragma once
// The rules that decide which name of a place the German map shows: a German name only where
// German has one of its own, else the place's own spelling with its accents.

#include <array>
#include <string>

namespace worlddata {

// The rules, for counting what each one changed.
enum class NameRule {
    StrayCharacters,  // soft hyphens and outer blanks taken out
    AccentsKept,      // the local spelling instead of its accent-stripped form
    Transcription,    // a German name with marks German does not write
    UnitName,         // a German name of the administrative unit, not of the town
    OlderName,        // an older German name of a smaller city
    Reviewed,         // the reviewed table in german_names.cpp
    Count,
};
const char* nameRuleTitle(NameRule rule);

struct NameRuleCounts {
    std::array<int, static_cast<size_t>(NameRule::Count)> changed{};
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

}  // namespace worlddata
