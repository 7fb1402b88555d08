#pragma once
// Small letters for any script a name or a colour is typed in: "GRÜN", "SÜDAMERIKA" and "МОСКВА"
// must read like "grün", "südamerika" and "москва".

#include <string>
#include <string_view>

namespace ot {

// `utf8` with every capital letter of ASCII, Latin-1, the Latin extensions, Greek and Cyrillic
// written as its small letter (Unicode's simple mapping; "ẞ" becomes "ß"). Other characters and
// bytes that are no valid UTF-8 stay as they are.
std::string lowerCase(std::string_view utf8);

}  // namespace ot
