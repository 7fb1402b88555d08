#pragma once
// Small text helpers of the world data tool: encodings, tab-separated tables, trimming.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace worlddata {

// Windows-1252 bytes to UTF-8 (the five unassigned bytes become U+FFFD).
std::string cp1252ToUtf8(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);
// UTF-8 as it is, anything else read as Windows-1252.
std::string toUtf8(std::string_view bytes);

std::string trim(std::string_view text);
// A name for comparing: ASCII letters and digits only, lower-case, the accents of Latin letters
// taken off (ot::plainLatin).
std::string foldName(const std::string& utf8);
std::vector<std::string> split(std::string_view text, char separator);

// A tab-separated table with a header line; rows map column name to text.
using Row = std::map<std::string, std::string>;
bool readTable(const std::string& path, std::vector<Row>* rows, std::string* err);

bool readFile(const std::string& path, std::string* out, std::string* err);

// Reads a number; `fallback` when the text is empty or not a number.
double toNumber(const std::string& text, double fallback);

}  // namespace worlddata
