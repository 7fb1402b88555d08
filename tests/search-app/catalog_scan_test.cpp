// Every German text of the search app is a catalog key and reaches the window through OTLocal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "otui/catalog.hpp"

namespace fs = std::filesystem;

namespace {

// One string literal found in a source file, with the line where it starts and its text after
// escapes are decoded.
struct Literal {
  std::string file;
  int line = 0;
  std::string text;
  bool translated = false;  // the argument of a translating call, or on a line marked "catalog keys"
};

// i enters on the backslash and leaves on the last character of the escape. Simple escapes map to
// their control character, \x reads at most two hex digits, and any other character stands for
// itself, so \" gives a quote. For example, \xfc gives the single byte 0xFC.
std::string decodeEscape(const std::string& src, std::size_t& i) {
  char c = src[++i];
  switch (c) {
    case 'n': return "\n";
    case 't': return "\t";
    case 'r': return "\r";
    case 'v': return "\v";
    case 'f': return "\f";
    case '0': return std::string(1, '\0');
    case 'x': {
      std::size_t start = i + 1;
      std::size_t end = start;
      while (end < src.size() && std::isxdigit(static_cast<unsigned char>(src[end])) && end - start < 2) ++end;
      i = end - 1;
      return std::string(1, static_cast<char>(std::stoi(src.substr(start, end - start), nullptr, 16)));
    }
    default: return std::string(1, c);
  }
}

// Scans the file character by character, skipping comments and character literals and counting
// lines. It keeps the preceding code without white space in previous, and on each double quote
// reads a literal and marks it translated from that context.
std::vector<Literal> literalsOf(const fs::path& path) {
  std::ifstream in(path);
  std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Literal> out;
  int line = 1;
  std::string previous;  // the code just before the current position, without white space
  for (std::size_t i = 0; i < src.size(); ++i) {
    char c = src[i];
    if (c == '\n') ++line;
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      while (i < src.size() && src[i] != '\n') ++i;
      ++line;
      continue;
    }
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      std::size_t end = src.find("*/", i + 2);
      // Counts the newlines inside the block comment, then leaves i on the closing slash.
      line += static_cast<int>(std::count(src.begin() + static_cast<long>(i), src.begin() + static_cast<long>(end), '\n'));
      i = end + 1;
      continue;
    }
    if (c == '\'') {
      // Steps to the closing quote of a character literal: 2 for 'x', 3 for '\n'. Without this,
      // '"' would start a string.
      i += src[i + 1] == '\\' ? 3 : 2;
      continue;
    }
    if (c != '"') {
      // White space is dropped, so "OTLocal (" and "OTLocal(" end previous the same way.
      if (!std::isspace(static_cast<unsigned char>(c))) previous += c;
      continue;
    }
    Literal literal;
    literal.file = path.filename();
    literal.line = line;
    for (++i; i < src.size() && src[i] != '"'; ++i) {
      if (src[i] == '\\') literal.text += decodeEscape(src, i);
      else literal.text += src[i];
    }
    // The marker is looked for on the line where the literal ends, since i is on its closing
    // quote.
    std::size_t lineStart = src.rfind('\n', i);
    std::size_t lineEnd = src.find('\n', i);
    std::string wholeLine = src.substr(lineStart + 1, lineEnd - lineStart - 1);
    bool marked = wholeLine.find("// catalog keys") != std::string::npos;
    // The translating calls: OTLocal, the window's shorthand for it, and the catalog lookup itself.
    bool insideLocal = false;
    for (std::string call : {"OTLocal(", "local(", "otui::translate("}) {
      if (previous.size() >= call.size() && previous.compare(previous.size() - call.size(), call.size(), call) == 0) {
        insideLocal = true;
      }
    }
    literal.translated = insideLocal || marked;
    out.push_back(literal);
    // A quote is appended, so in OTLocal("a" "b") only "a" counts as translated.
    previous += '"';
  }
  return out;
}

// Binary search, which needs the catalog sorted by strcmp order of its keys; only an exact key
// matches.
bool inCatalog(const std::string& key) {
  auto end = otui::catalog + otui::catalogRowCount;
  auto it = std::lower_bound(otui::catalog, end, key, [](const otui::CatalogEntry& e, const std::string& k) {
    return std::strcmp(e.key, k.c_str()) < 0;
  });
  return it != end && key == it->key;
}

bool looksGerman(const std::string& text) {
  for (const char* mark : {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß", "»", "…", " · "}) {
    if (text.find(mark) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// Walks the search app's .cpp and .hpp sources. Every translated literal must be a catalog key.
// Any other literal, unless listed in untranslated, must neither be a catalog key longer than 3
// bytes nor contain German letters or marks.
TEST(SearchAppTexts, EveryShownGermanTextIsATranslatedCatalogKey) {
  // Texts shown untranslated on purpose: the product word and the language names of the chooser.
  const std::set<std::string> untranslated = {"Orbiterra", "Deutsch", "Español", "Français", "Português", "Türkçe"};
  fs::path root = SEARCH_APP_SOURCE_DIR;
  int translatedSeen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".hpp") continue;
    for (const Literal& literal : literalsOf(entry.path())) {
      SCOPED_TRACE(literal.file + ":" + std::to_string(literal.line) + " \"" + literal.text + "\"");
      if (literal.translated) {
        ++translatedSeen;
        EXPECT_TRUE(inCatalog(literal.text)) << "not a catalog key";
      } else if (!untranslated.count(literal.text)) {
        EXPECT_FALSE(inCatalog(literal.text) && literal.text.size() > 3) << "catalog key shown without OTLocal";
        EXPECT_FALSE(looksGerman(literal.text)) << "German text outside the catalog";
      }
    }
  }
  // An empty or wrongly scanned source tree would pass the loop without any check, so the count
  // must also exceed 120.
  EXPECT_GT(translatedSeen, 120) << translatedSeen;
}
