// The factory's log lines at load, unload and instance creation.

#include "plugin_test_support.hpp"

#include <ofxhost/Host.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace plugintest;

namespace {

// "<time> [<level>] [t<id>] <message>" split into level and message.
struct LogLine {
    // The level keeps its padding as logged, so a five-character field reads "WARN " or "INFO "
    // with a trailing blank while "ERROR" fills it.
    std::string level;
    std::string message;
};

// Drops every line lacking " [" or "] [t", such as the blank line, the rule and the banner. The
// level is the text between those two marks, and the message is what follows the "] " that closes
// the thread tag. Example: in "12:00:00 [INFO ] [t3] Orbiterra entladen", open is 8 and thread is
// 15, so the level is substr(10, 5) = "INFO ". The next "] " is found at 20, so the message is
// "Orbiterra entladen".
std::vector<LogLine> entries(const std::vector<std::string>& lines) {
    std::vector<LogLine> out;
    for (const std::string& line : lines) {
        const auto open = line.find(" [");
        const auto thread = line.find("] [t");
        if (open == std::string::npos || thread == std::string::npos) {
            continue;
        }
        // Starting the search at thread + 3 skips the "] " that ends the level, so the match found
        // is the one that closes the thread tag.
        const auto text = line.find("] ", thread + 3);
        out.push_back({line.substr(open + 2, thread - open - 2), line.substr(text + 2)});
    }
    return out;
}

// Loads the bundle with `options`, runs `then`, unloads; returns the log file's lines.
std::vector<std::string> logOf(const ofxhost::HostOptions& options,
                               const std::function<void(ofxhost::Plugin&)>& then = {}) {
    // A fresh temporary home gives each call its own log file. Setting the language to "de" is why
    // every expected text below is German.
    TempHome home;
    home.setLanguage("de");
    // Load and unload run in a child process under the temporary home. A non-OK status throws
    // there instead of passing unnoticed.
    runInChild(home.path(), [&](std::string&) {
        auto bundle = openBundle(bundlePath(), options);
        auto plugin = bundle->plugin(0);
        if (plugin.load() != kOfxStatOK) throw std::runtime_error("load");
        // The optional step runs between load and unload, so any lines it logs fall before the
        // "entladen" line.
        if (then) then(plugin);
        if (plugin.unload() != kOfxStatOK) throw std::runtime_error("unload");
    });
    // The log file is read in the parent once the child has returned.
    return readLines(home.logFile());
}

// Ends in a slash, so "fonts/" can be appended directly.
std::string resourcesFolder() { return bundlePath() + "/Contents/Resources/"; }

TEST(FactoryLog, LoadWithoutHostDescriptionThenUnload) {
    ofxhost::HostOptions options;
    options.describeHost = false;
    const auto lines = logOf(options);
    // Seven lines: the blank line, the 80-character rule and the banner, which entries() drops,
    // plus four log entries.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], std::string(80, '='));
    // Only the banner's start is compared, because the pid that follows differs on every run.
    EXPECT_NE(lines[2].find("  Orbiterra 0.5.3 (Ruhige Kamerabahn und mehrsprachige Oberfläche) geladen  (pid "),
              std::string::npos);
    const auto log = entries(lines);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].level, "WARN ");
    EXPECT_EQ(log[0].message, "Host: keine Beschreibung verfuegbar");
    EXPECT_EQ(log[1].level, "INFO ");
    EXPECT_EQ(log[1].message, "Datensaetze erwartet unter: " + resourcesFolder());
    // The fonts ship in the bundle; the line names where they are read from.
    EXPECT_EQ(log[2].level, "INFO ");
    EXPECT_EQ(log[2].message, "Schriften erwartet unter: " + resourcesFolder() + "fonts/");
    EXPECT_EQ(log[3].level, "INFO ");
    EXPECT_EQ(log[3].message, "Orbiterra entladen");
}

// Each native origin string, including one the factory does not know, is logged as a German word,
// or as "?" when unknown. Three host lines always come before the two folder lines.
TEST(FactoryLog, HostDescriptionNamesHostLimitsAndOrigin) {
    struct Case {
        const char* origin;
        const char* logged;
    };
    const Case cases[] = {
        {"kOfxImageEffectHostPropNativeOriginBottomLeft", "unten-links"},
        {"kOfxImageEffectHostPropNativeOriginTopLeft", "oben-links"},
        {"kOfxImageEffectHostPropNativeOriginCenter", "mitte"},
        {"somewhere else", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        ofxhost::HostOptions options;
        options.name = "test.host";
        options.label = "Testhost";
        options.versionLabel = "9.1";
        options.nativeOrigin = c.origin;
        const auto log = entries(logOf(options));
        ASSERT_EQ(log.size(), 6u);
        // Only the three host lines have their level checked; the other three lines are checked by
        // message alone.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(log[i].level, "INFO ");
        // The test host reports OFX 1.4, no parameter or page limit (-1), tiles and
        // multi-resolution but not several pixel aspect ratios.
        EXPECT_EQ(log[0].message, "Host: test.host / Testhost  Version 9.1  OFX-API 1.4");
        EXPECT_EQ(log[1].message, "Host: maxParameter=-1 maxSeiten=-1");
        EXPECT_EQ(log[2].message, std::string("Host: Ursprung=") + c.logged + " tiles=1 multiRes=1 mehrfachPAR=0");
        EXPECT_EQ(log[3].message, "Datensaetze erwartet unter: " + resourcesFolder());
        EXPECT_EQ(log[4].message, "Schriften erwartet unter: " + resourcesFolder() + "fonts/");
        EXPECT_EQ(log[5].message, "Orbiterra entladen");
    }
}

// Each known context is logged under its short name and an unknown one as "unbekannt". Removing
// the output clip must leave no instance, a non-OK status and exactly one ERROR line.
TEST(FactoryLog, InstanceCreationNamesTheContextAndLogsAFailedBuild) {
    struct Case {
        const char* context;
        bool noOutputClip;
        const char* outcome;
        const char* level;
        const char* line;
    };
    const Case cases[] = {
        {"OfxImageEffectContextGenerator", false, "created", "INFO ", "Instanz angelegt, Kontext = Generator"},
        {"OfxImageEffectContextFilter", false, "created", "INFO ", "Instanz angelegt, Kontext = Filter"},
        {"OfxImageEffectContextRetimer", false, "created", "INFO ", "Instanz angelegt, Kontext = Retimer"},
        {"no such context", false, "created", "INFO ", "Instanz angelegt, Kontext = unbekannt"},
        // Without the output clip the instance cannot be built: one ERROR line, no instance.
        {"OfxImageEffectContextGenerator", true, "none", "ERROR", "createInstance: Ausnahme gefangen: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.context) + (c.noOutputClip ? " without output clip" : ""));
        TempHome home;
        home.setLanguage("de");
        // The child writes its outcome into out, and runInChild hands that text back to the
        // parent.
        const std::string out = runInChild(home.path(), [&](std::string& out) {
            auto bundle = openBundle(bundlePath());
            auto plugin = describedPlugin(*bundle);
            ofxhost::InstanceOptions options;
            options.context = c.context;
            options.faults.noOutputClip = c.noOutputClip;
            OfxStatus status = kOfxStatOK;
            auto instance = plugin.createInstance(options, &status);
            // "none, but OK" would mark a missing instance whose status still reads OK. No case
            // expects it, so it turns that mix into a failed comparison.
            out = instance ? "created" : status == kOfxStatOK ? "none, but OK" : "none";
        });
        EXPECT_EQ(out, c.outcome);
        int matching = 0;
        int errors = 0;
        for (const auto& line : entries(readLines(home.logFile()))) {
            // rfind(c.line, 0) == 0 is a prefix test, because the ERROR message goes on with the
            // caught exception's text. Each bool adds 1 or 0 to the count.
            matching += line.level == c.level && line.message.rfind(c.line, 0) == 0;
            errors += line.level == "ERROR";
        }
        // Exactly one matching line shows the creation is logged once, not once per step.
        EXPECT_EQ(matching, 1);
        EXPECT_EQ(errors, c.noOutputClip ? 1 : 0);
    }
}

// No language is set on the home here. The child sets LANGUAGE to "it" in its own environment, and
// the first instance must write that language into the preferences file.
TEST(FactoryLog, FirstInstanceStoresTheLanguageInEffect) {
    TempHome home;
    runInChild(home.path(), [](std::string&) {
        setenv("LANGUAGE", "it", 1);
        auto bundle = openBundle(bundlePath());
        auto plugin = describedPlugin(*bundle);
        if (!plugin.createInstance(ofxhost::InstanceOptions())) throw std::runtime_error("no instance");
    });
    // The file holds exactly one line, the language code alone.
    EXPECT_EQ(readLines(home.path() + "/Library/Application Support/Orbiterra/Preferences/2d-language.txt"),
              std::vector<std::string>{"it"});
}

} // namespace
