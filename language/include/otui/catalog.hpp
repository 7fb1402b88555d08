#pragma once
// The translation catalog: every user-visible text is written in German, and that text
// is the key under which its 13 translations are found.

#include <cstddef>
#include <string>

namespace otui {

// The 14 language codes in column order; "de" is the source language.
inline constexpr std::size_t languageCount = 14;
extern const char* const languageCodes[languageCount];
// Each language's name in that language, in the order of languageCodes; never translated.
extern const char* const languageNames[languageCount];

// One catalog row: the German key, its translations in the column order
// en, ru, es, fr, pt, it, pl, tr, zh-Hans, ja, ko, ar, hi, and the German text shown when it
// differs from the key (a key keeps the spelling the code uses, such as "ae" for "ä"); empty
// where the key is shown as it is.
struct CatalogEntry {
    const char* key;
    const char* texts[languageCount - 1];
    const char* german;
};

inline constexpr std::size_t catalogRowCount = 889;
// Sorted by the bytes of the key (strcmp order), keys unique.
extern const CatalogEntry catalog[catalogRowCount];

// The text of key in language lang. For "de" the row's German display text, else the key;
// the key itself when it is empty or when the catalog has no row for it; English for an
// unknown or empty language code.
std::string translate(const std::string& key, const std::string& lang);

} // namespace otui
