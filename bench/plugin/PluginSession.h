// One instance of the staged bundle (or $ORBITERRA_BUNDLE) for the plug-in benchmarks.
#pragma once

#include <benchmark/benchmark.h>
#include <ofxhost/Host.h>

#include "../PluginBenchMain.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct Session {
    std::unique_ptr<ofxhost::Bundle> bundle;
    std::unique_ptr<ofxhost::Instance> instance;
};

// Made before the bundle loads, so at exit it would outlive the plug-in's own statics: main
// closes it first with closeSession().
inline Session gSession;

inline Session* session(std::string* error) {
    static bool tried = false;
    if (!tried) {
        tried = true;
        const char* path = std::getenv("ORBITERRA_BUNDLE");
        gSession.bundle = ofxhost::Bundle::open(path ? path : ORBITERRA_BUNDLE, error);
        if (!gSession.bundle || gSession.bundle->pluginCount() == 0) return nullptr;
        ofxhost::Plugin plugin = gSession.bundle->plugin(0);
        if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK) return nullptr;
        gSession.instance = plugin.createInstance(ofxhost::InstanceOptions());
    }
    return gSession.instance ? &gSession : nullptr;
}

// Copies of the bundle's serif font in the benchmark's home, each a file of its own, so each is
// a face no name was shaped with; empty when a copy fails.
inline std::vector<std::string> copiesOfSerifFont(const std::string& prefix, int count) {
    const char* bundle = std::getenv("ORBITERRA_BUNDLE");
    const std::filesystem::path font =
        std::filesystem::path(bundle ? bundle : ORBITERRA_BUNDLE) / "Contents/Resources/fonts/SourceSerif4.ttf";
    const char* home = std::getenv("HOME");
    std::vector<std::string> copies;
    for (int i = 0; i < count && home; ++i) {
        const std::filesystem::path copy = std::filesystem::path(home) / (prefix + std::to_string(i) + ".ttf");
        std::error_code error;
        std::filesystem::copy_file(font, copy, std::filesystem::copy_options::overwrite_existing, error);
        if (error) return {};
        copies.push_back(copy.string());
    }
    return copies;
}

// A new instance in place of the session's, with every parameter at its default: a look chosen
// by a preset leaves the parameters it does not set as the case before left them.
inline bool freshInstance(Session* s) {
    s->instance.reset();
    s->instance = s->bundle->plugin(0).createInstance(ofxhost::InstanceOptions());
    return s->instance != nullptr;
}

// The session, or null after telling the benchmark why there is none.
inline Session* sessionFor(benchmark::State& state) {
    std::string error;
    Session* s = session(&error);
    if (!s) state.SkipWithError(("bundle: " + error).c_str());
    return s;
}

inline void closeSession() {
    gSession.instance.reset();
    gSession.bundle.reset();
}

// main of a plug-in benchmark: runs the benchmarks with HOME in a temporary folder, then closes
// the session before the plug-in's statics go.
inline int runPluginBenchmarks(int argc, char** argv) {
    runWithTemporaryHome(argc, argv);
    closeSession();
    return 0;
}
