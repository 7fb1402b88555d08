#pragma once
// Letter case: left aside the way Unicode folds it, for the scripts names are typed in, to find
// and compare names; and capitals for names written in capitals on a map.

#include <string>
#include <string_view>

namespace ot {

// `utf8` with every capital of Basic Latin, Latin-1, Latin Extended-A and -B, Latin Extended
// Additional, Greek and Cyrillic written as its small letter ("МОСКВА" reads "москва", "ΑΘΗΝΑ"
// "αθηνα", "ẞ" "ß"); the Greek final sigma reads as the plain one. Other characters, and bytes
// that are no well-formed UTF-8, stay as they are.
std::string foldCase(std::string_view utf8);

// Whether foldCase(utf8) == folded, without building the folded text.
bool equalsFolded(std::string_view utf8, std::string_view folded);

// Copy of `text` with the letters a to z and the small Latin-1 letters (ä, ö, ü, é, ...) in
// capitals; ß and every other character unchanged. The byte length stays the same. This writes a
// name in capitals, as the map shows it, and stays within Latin-1 so that a name's look does not
// change with the data: unlike foldCase, it is not meant for comparing names.
std::string upperUtf8(const std::string& text);

}  // namespace ot
