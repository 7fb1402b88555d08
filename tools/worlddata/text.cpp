/*
 * Text helpers for reading source data: byte strings are taken as UTF-8 when they validate and as
 * Windows-1252 otherwise, readFile loads whole files that readTable splits into rows keyed by
 * header names, and foldName and toNumber normalise cell values for comparing and arithmetic.
 */
#include "text.hpp"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ot/plain_latin.hpp"
#include "ot/utf8.hpp"

namespace worlddata {

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; 0 marks the unassigned ones.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 8);
    for (unsigned char c : bytes) {
        uint32_t cp = c;
        // Bytes below 0x80 and from 0xA0 up equal their code points in Windows-1252; only
        // 0x80..0x9F go through the table, and its zero entries become U+FFFD.
        if (c >= 0x80 && c < 0xA0) cp = kHighControls[c - 0x80] ? kHighControls[c - 0x80] : 0xFFFD;
        ot::appendUtf8(cp, &out);
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        // Lead bytes C0 and C1 could only start overlong forms and F5..FF would lie past U+10FFFF,
        // so both are rejected, as is a stray continuation byte, which falls to the last branch.
        if (c < 0x80) extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2) extra = 1;
        else if ((c & 0xF0) == 0xE0) extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        // Rejects a sequence cut off by the end: for the two bytes C3 A9, i = 0 and extra = 1 pass
        // because 1 < 2, but a lone C3 fails.
        if (i + extra >= bytes.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string toUtf8(std::string_view bytes) {
    return isValidUtf8(bytes) ? std::string(bytes) : cp1252ToUtf8(bytes);
}

std::string trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// Empty fields are kept: "a\t\tb" gives {a, "", b}, and empty text gives one empty part.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

bool readFile(const std::string& path, std::string* out, std::string* err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (err) *err = "cannot open " + path;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *out = buffer.str();
    return true;
}

bool readTable(const std::string& path, std::vector<Row>* rows, std::string* err) {
    std::string text;
    if (!readFile(path, &text, err)) return false;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) {
        if (err) *err = "empty table " + path;
        return false;
    }
    // Trimming the header also removes a Windows line end; with a duplicate column name the cell
    // of its last column wins.
    const std::vector<std::string> columns = split(trim(line), '\t');
    rows->clear();
    while (std::getline(in, line)) {
        // Data lines lose only a trailing \r, so blanks at the ends of cells are kept.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string> cells = split(line, '\t');
        Row row;
        // Missing cells become empty text and cells beyond the header are dropped.
        for (size_t i = 0; i < columns.size(); ++i) row[columns[i]] = i < cells.size() ? cells[i] : std::string();
        rows->push_back(std::move(row));
    }
    return true;
}

std::string foldName(const std::string& utf8) {
    std::string out;
    for (const char ch : ot::plainLatin(utf8)) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Spaces, punctuation and any byte plainLatin leaves outside ASCII are dropped, so "St.
        // Kitts" becomes "stkitts".
        if (c < 0x80 && std::isalnum(c)) out.push_back(char(std::tolower(c)));
    }
    return out;
}

double toNumber(const std::string& text, double fallback) {
    const std::string t = trim(text);
    if (t.empty()) return fallback;
    char* end = nullptr;
    // strtod reads the longest numeric prefix, so "12 km" gives 12; the fallback applies only when
    // nothing was read.
    const double v = std::strtod(t.c_str(), &end);
    return end == t.c_str() ? fallback : v;
}

}  // namespace worlddata
