// Builds the sorted static translation table from the catalog data files and refuses
// a catalog that would break a lookup: a missing or empty text, a placeholder that a
// translation drops, adds or reorders, a duplicate or an unsorted key.
// de.json, when present, holds German display texts for the keys whose spelling differs
// from what a German user should read (keys stay as the code writes them); it lists only
// such keys, each with a text that differs from its key.
//
// Usage: otui_catalog_gen <catalog folder> <output file> [--allow-incomplete]
// With --allow-incomplete a missing language file or text becomes an empty text (the
// lookup then falls back to English, then to the key); everything else stays checked.

#include "placeholders.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using otui::catalog_data::placeholdersOf;

// Column order of the table; "de" is the key itself.
const char* const kTranslationCodes[] = {"en", "ru", "es", "fr", "pt", "it", "pl",
                                         "tr", "zh-Hans", "ja", "ko", "ar", "hi"};
constexpr std::size_t kTranslationCount = std::size(kTranslationCodes);

// A C string literal that reproduces the bytes exactly. UTF-8 stays readable; control
// bytes become octal escapes of three digits, so a following digit cannot join them.
std::string literal(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string shown(const std::string& key)
{
    std::string s = key.substr(0, 60);
    for (char& c : s)
        if (c == '\n')
            c = '|';
    return "\"" + s + (key.size() > 60 ? "…\"" : "\"");
}

bool readJson(const std::filesystem::path& path, nlohmann::json& out, std::vector<std::string>& errors)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path.string() + ": cannot be opened");
        return false;
    }
    try {
        out = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        errors.push_back(path.string() + ": not valid JSON: " + e.what());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--allow-incomplete") != 0)) {
        std::fprintf(stderr, "usage: %s <catalog folder> <output file> [--allow-incomplete]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool allowIncomplete = argc == 4;
    std::vector<std::string> errors;

    nlohmann::json keysJson;
    if (!readJson(folder / "keys.json", keysJson, errors) || !keysJson.is_array()) {
        if (errors.empty())
            errors.push_back("keys.json: not an array");
        for (const auto& e : errors)
            std::fprintf(stderr, "catalog: %s\n", e.c_str());
        return 1;
    }

    std::vector<std::string> keys;
    for (const auto& k : keysJson) {
        if (!k.is_string() || k.get<std::string>().empty()) {
            errors.push_back("keys.json: every key must be a non-empty string");
            continue;
        }
        keys.push_back(k.get<std::string>());
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const int order = std::strcmp(keys[i - 1].c_str(), keys[i].c_str());
        if (order == 0)
            errors.push_back("duplicate key " + shown(keys[i]));
        else if (order > 0)
            errors.push_back("key " + shown(keys[i]) + " is out of byte order");
    }
    for (const auto& k : keys)
        if (k.find('\0') != std::string::npos)
            errors.push_back("key " + shown(k) + " holds a NUL byte");

    std::map<std::string, std::size_t> rowOf;
    for (std::size_t row = 0; row < keys.size(); ++row)
        rowOf.emplace(keys[row], row);

    // German display texts, by row; empty where the key itself is shown.
    std::vector<std::string> german(keys.size());
    if (std::filesystem::exists(folder / "de.json")) {
        nlohmann::json table;
        if (readJson(folder / "de.json", table, errors) && !table.is_object())
            errors.push_back("de.json: not an object");
        else if (table.is_object()) {
            for (auto it = table.begin(); it != table.end(); ++it) {
                const auto row = rowOf.find(it.key());
                if (row == rowOf.end()) {
                    errors.push_back("de: unknown key " + shown(it.key()));
                    continue;
                }
                if (!it->is_string() || it->get<std::string>().empty()) {
                    errors.push_back("de: empty text for " + shown(it.key()));
                    continue;
                }
                const std::string text = it->get<std::string>();
                if (text == it.key())
                    errors.push_back("de: the text equals its key " + shown(it.key()));
                if (text.find('\0') != std::string::npos)
                    errors.push_back("de: NUL byte in the text for " + shown(it.key()));
                if (placeholdersOf(text) != placeholdersOf(it.key()))
                    errors.push_back("de: placeholders differ from the key in " + shown(it.key()));
                german[row->second] = text;
            }
        }
    }

    // texts[row][column]
    std::vector<std::vector<std::string>> texts(keys.size(), std::vector<std::string>(kTranslationCount));
    for (std::size_t col = 0; col < kTranslationCount; ++col) {
        const std::string code = kTranslationCodes[col];
        const auto path = folder / (code + ".json");
        if (!std::filesystem::exists(path)) {
            if (!allowIncomplete)
                errors.push_back(code + ".json is missing");
            continue;
        }
        nlohmann::json table;
        if (!readJson(path, table, errors))
            continue;
        if (!table.is_object()) {
            errors.push_back(code + ".json: not an object");
            continue;
        }
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (rowOf.find(it.key()) == rowOf.end())
                errors.push_back(code + ": unknown key " + shown(it.key()));
        }
        for (std::size_t row = 0; row < keys.size(); ++row) {
            const auto found = table.find(keys[row]);
            if (found == table.end() || !found->is_string()) {
                if (!allowIncomplete)
                    errors.push_back(code + ": no text for " + shown(keys[row]));
                continue;
            }
            const std::string text = found->get<std::string>();
            if (text.empty()) {
                if (!allowIncomplete)
                    errors.push_back(code + ": empty text for " + shown(keys[row]));
                continue;
            }
            if (text.find('\0') != std::string::npos)
                errors.push_back(code + ": NUL byte in the text for " + shown(keys[row]));
            if (placeholdersOf(text) != placeholdersOf(keys[row]))
                errors.push_back(code + ": placeholders differ from the key in " + shown(keys[row]));
            texts[row][col] = text;
        }
    }

    if (!errors.empty()) {
        for (const auto& e : errors)
            std::fprintf(stderr, "catalog: %s\n", e.c_str());
        std::fprintf(stderr, "catalog: %zu fault(s); the table was not written\n", errors.size());
        return 1;
    }

    std::ostringstream out;
    out << "// Generated by otui_catalog_gen from language/catalog/*.json. Do not edit.\n";
    out << "// Rows sorted by the bytes of the key; columns en ru es fr pt it pl tr zh-Hans ja ko ar hi,\n";
    out << "// then the German display text (empty where it is the key).\n";
    out << "#define OTUI_CATALOG_ROWS " << keys.size() << "\n";
    for (std::size_t row = 0; row < keys.size(); ++row) {
        out << "{" << literal(keys[row]) << ", {";
        for (std::size_t col = 0; col < kTranslationCount; ++col) {
            out << (col ? ", " : "");
            out << (texts[row][col].empty() ? std::string("\"\"") : literal(texts[row][col]));
        }
        out << "}, " << literal(german[row]) << "},\n";
    }

    const std::filesystem::path target = argv[2];
    if (!target.parent_path().empty())
        std::filesystem::create_directories(target.parent_path());
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) {
        std::fprintf(stderr, "catalog: cannot write %s\n", target.string().c_str());
        return 1;
    }
    return 0;
}
