#pragma once
// The plain form of a name in Latin letters: accents and other marks taken off, so that "Lübeck",
// "Plzeň" and "Łódź" read "Lubeck", "Plzen" and "Lodz", the way they are typed without them.

#include <string>
#include <string_view>

namespace ot {

// `utf8` with every accented Latin letter of Latin-1, Latin Extended-A and the Romanian
// comma-below letters written as its base letter ("ß" as "ss", "Æ" as "AE", "ø" as "o"); other
// characters, ASCII or not, stay as they are. Case is kept.
std::string plainLatin(std::string_view utf8);

// The form in which the name lookup compares names: case folded the Unicode way (Latin, Greek,
// Cyrillic), then plainLatin, the Greek tonos and the Cyrillic ё taken off, and blanks, hyphens,
// periods and apostrophes (' and ’) left out, so that "Iași", "IAŞI" and "iasi" read alike, and
// so do "МОСКВА" and "Москва", "Neu Delhi" and "Neu-Delhi", "Xi'an" and "Xi’an".
std::string lookupForm(std::string_view utf8);

// lookupForm with ä, ö and ü written ae, oe and ue, as they are typed without umlauts: "München"
// reads "muenchen". The same as lookupForm for a text without them.
std::string umlautDigraphForm(std::string_view utf8);

// Whether the text holds ä, ö or ü, small or capital.
bool hasUmlaut(std::string_view utf8);

// Whether `text` is ASCII only.
bool isAscii(std::string_view text);

}  // namespace ot
