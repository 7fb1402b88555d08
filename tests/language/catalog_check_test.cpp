// The catalog generator is the build's gate: these cases run it on small catalogs and
// expect it to refuse each fault with a message that names it.

#include "temp_home.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every translation file the generator is given; de is not among them and is written only when
// german is set.
const char* const translationCodes[] = {"en", "ru", "es", "fr", "pt", "it", "pl",
                                        "tr", "zh-Hans", "ja", "ko", "ar", "hi"};

// status is the generator's exit code, -1 when it could not be started or did not exit normally,
// -2 when it exited 0 without writing the table; messages holds stdout and stderr together.
struct Outcome {
    int status = -1;
    std::string messages;
};

// Keys and texts as JSON source; every language gets the same texts unless overridden.
struct MiniCatalog {
    // Byte-sorted and unique; the first key carries %s then %d, which each text must repeat in
    // that order.
    std::string keys = R"(["Ab %s und %d", "Bahn", "Zug"])";
    std::string texts = R"({"Ab %s und %d": "From %s and %d", "Bahn": "Track", "Zug": "Train"})";
    std::map<std::string, std::string> overrides; // code -> JSON, "" leaves the file out
    std::string german;                           // de.json, "" leaves it out

    // Writes the catalog into a fresh temporary folder, runs the generator through the shell with
    // both paths in single quotes, and collects all it prints.
    Outcome run(bool allowIncomplete) const
    {
        TempHome dir;
        const fs::path folder = dir.path / "catalog";
        fs::create_directories(folder);
        std::ofstream(folder / "keys.json") << keys;
        for (const char* code : translationCodes) {
            const auto found = overrides.find(code);
            const std::string json = found == overrides.end() ? texts : found->second;
            // An empty override leaves that language's file out, as the missing-file cases need.
            if (!json.empty())
                std::ofstream(folder / (std::string(code) + ".json")) << json;
        }
        if (!german.empty())
            std::ofstream(folder / "de.json") << german;
        const fs::path table = dir.path / "out" / "table.inc";
        std::string command = std::string("'") + OTUI_CATALOG_GEN + "' '" + folder.string() + "' '"
                              + table.string() + "'" + (allowIncomplete ? " --allow-incomplete" : "") + " 2>&1";
        Outcome outcome;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe))
                outcome.messages += buffer;
            const int status = ::pclose(pipe);
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // A zero exit counts as success only if table.inc was actually written.
        if (outcome.status == 0 && !fs::exists(table))
            outcome.status = -2;
        return outcome;
    }
};

TEST(CatalogCheck, AcceptsACompleteCatalog)
{
    const auto outcome = MiniCatalog{}.run(false);
    EXPECT_EQ(outcome.status, 0) << outcome.messages;
    MiniCatalog withGerman;
    withGerman.keys = R"(["Ab %s und %d", "Bahn", "Zug", "gruen"])";
    withGerman.texts = R"({"Ab %s und %d": "From %s and %d", "Bahn": "Track", "Zug": "Train", "gruen": "green"})";
    // de.json is optional and may cover only some keys, here gruen, which keys.json must also
    // hold.
    withGerman.german = R"({"gruen": "grün"})";
    const auto german = withGerman.run(false);
    EXPECT_EQ(german.status, 0) << german.messages;
}

TEST(CatalogCheck, RefusesEachFault)
{
    struct Case {
        const char* name;
        MiniCatalog catalog;
        const char* message;
    };
    MiniCatalog base;
    // Each helper copies base and changes one part, so every case carries exactly one fault.
    auto with = [&](const char* code, std::string json) {
        MiniCatalog c = base;
        c.overrides[code] = std::move(json);
        return c;
    };
    auto german = [&](std::string json) {
        MiniCatalog c = base;
        c.german = std::move(json);
        return c;
    };
    auto keys = [&](std::string json) {
        MiniCatalog c = base;
        c.keys = std::move(json);
        return c;
    };
    // Ä is encoded with a lead byte of 0xC3, above every ASCII letter, so Äpfel before Bahn breaks
    // byte order.
    const Case cases[] = {
        {"missing text", with("fr", R"({"Ab %s und %d": "De %s et %d", "Bahn": "Voie"})"), "fr: no text for \"Zug\""},
        {"empty text", with("ja", R"({"Ab %s und %d": "%s %d", "Bahn": "", "Zug": "列車"})"), "ja: empty text for \"Bahn\""},
        {"reordered placeholders", with("ru", R"({"Ab %s und %d": "%d и %s", "Bahn": "Путь", "Zug": "Поезд"})"),
         "ru: placeholders differ"},
        {"dropped placeholder", with("es", R"({"Ab %s und %d": "Desde %s", "Bahn": "Vía", "Zug": "Tren"})"),
         "es: placeholders differ"},
        {"unknown key", with("it", R"({"Ab %s und %d": "Da %s e %d", "Bahn": "Binario", "Zug": "Treno", "Bus": "Bus"})"),
         "it: unknown key \"Bus\""},
        {"missing file", with("hi", ""), "hi.json is missing"},
        {"duplicate key", keys(R"(["Ab %s und %d", "Bahn", "Bahn", "Zug"])"), "duplicate key \"Bahn\""},
        {"unsorted keys", keys(R"(["Ab %s und %d", "Zug", "Bahn"])"), "key \"Bahn\" is out of byte order"},
        {"umlaut sorts after ASCII", keys(R"(["Ab %s und %d", "Äpfel", "Bahn", "Zug"])"), "is out of byte order"},
        {"broken JSON", with("ko", R"({"Bahn": )"), "ko.json: not valid JSON"},
        {"German text for an unknown key", german(R"({"Bus": "Omnibus"})"), "de: unknown key \"Bus\""},
        {"German text equal to its key", german(R"({"Bahn": "Bahn"})"), "de: the text equals its key \"Bahn\""},
        {"German text without the placeholders", german(R"({"Ab %s und %d": "Ab %s"})"), "de: placeholders differ"},
        {"empty German text", german(R"({"Zug": ""})"), "de: empty text for \"Zug\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = c.catalog.run(false);
        EXPECT_EQ(outcome.status, 1);
        // The message is searched as a substring of the whole output, so only its distinctive part
        // is given.
        EXPECT_NE(outcome.messages.find(c.message), std::string::npos) << outcome.messages;
    }
}

TEST(CatalogCheck, IncompleteModeToleratesOnlyMissingTexts)
{
    MiniCatalog gaps;
    // A missing file and missing keys are accepted only with --allow-incomplete.
    gaps.overrides["hi"] = "";
    gaps.overrides["fr"] = R"({"Bahn": "Voie"})";
    EXPECT_EQ(gaps.run(true).status, 0);
    EXPECT_EQ(gaps.run(false).status, 1);

    MiniCatalog wrong;
    wrong.overrides["fr"] = R"({"Ab %s und %d": "De %d et %s"})";
    // Swapped placeholders are refused even in incomplete mode.
    EXPECT_EQ(wrong.run(true).status, 1);
}

} // namespace
