/*
 * Runs each scenario in a child process under a temporary home set to German, with the probe
 * variable pointing to a file in that home. After the child ends, the parent reads the log and
 * parses the probe file: each "frame" line opens a new record, which later key=value lines fill.
 * The other helpers render frames, read numbers from records and log lines, and set and read the
 * camera parameters for the fit checks. The Hamburg sample and the 10 m world data are loaded once
 * into function statics and shared by every scenario in the process.
 */
#include "instance_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ot/dataset.hpp"
#include "ot/lookup.hpp"
#include "ot/regional_map.hpp"
#include "plugin_test_support.hpp"

namespace instancetest {

std::vector<std::string> Outcome::logged(const std::string& part) const {
    std::vector<std::string> lines;
    for (const std::string& line : log)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

std::string realBundle() { return plugintest::bundlePath(); }
std::string probeBundle() { return ORBITERRA_TEST_PROBE_BUNDLE; }

Outcome run(const std::string& bundle, const ofxhost::InstanceOptions& options, const Body& body) {
    plugintest::TempHome home;
    home.setLanguage("de");
    const std::string probeFile = home.path() + "/probe.txt";
    Outcome outcome;
    outcome.out = plugintest::runInChild(home.path(), [&](std::string& out) {
        // The variable is set inside the child, so only that process's plug-in writes the probe
        // file.
        setenv("ORBITERRA_FRAME_PROBE", probeFile.c_str(), 1);
        auto opened = plugintest::openBundle(bundle);
        ofxhost::Plugin plugin = plugintest::describedPlugin(*opened);
        OfxStatus status = kOfxStatOK;
        auto instance = plugin.createInstance(options, &status);
        if (!instance) throw std::runtime_error("no instance, status " + std::to_string(status));
        body(*instance, out);
    });
    outcome.log = plugintest::readLines(home.logFile());
    std::ifstream probe(probeFile);
    std::string line;
    while (std::getline(probe, line)) {
        // Lines before the first "frame" and lines without '=' are skipped, and a repeated key
        // keeps its last value.
        if (line == "frame") {
            outcome.frames.emplace_back();
        } else if (!outcome.frames.empty()) {
            const auto eq = line.find('=');
            if (eq != std::string::npos) outcome.frames.back()[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return outcome;
}

ofxhost::Image renderFrame(ofxhost::Instance& instance, double time, int width, int height, ofxhost::Depth depth,
                           ofxhost::Layout layout) {
    ofxhost::Image image(width, height, depth, layout);
    const OfxStatus status = instance.render(time, image);
    if (status != kOfxStatOK) throw std::runtime_error("render failed, status " + std::to_string(status));
    return image;
}

double number(const Record& record, const std::string& key) {
    const auto found = record.find(key);
    if (found == record.end()) throw std::runtime_error("no record field " + key);
    // stod throws on text that is not a number, which fails the scenario as a missing field does.
    return std::stod(found->second);
}

std::vector<double> numbers(const Record& record, const std::string& key) {
    const auto found = record.find(key);
    if (found == record.end()) throw std::runtime_error("no record field " + key);
    std::vector<double> values;
    std::stringstream in(found->second);
    std::string item;
    while (std::getline(in, item, ',')) values.push_back(std::stod(item));
    return values;
}

namespace {
const char* const kCamera[] = {"projection", "lon",     "lat",     "zoom",         "rotation",  "tiltX",
                               "tiltY",      "offsetX", "offsetY", "frameCountry", "flyActive", "routeFollow"};
}  // namespace

void unsettleCamera(ofxhost::Instance& instance) {
    // Every camera parameter gets 0.5 first; the switches then become 1 and the projection 2, all
    // without notices, so a fit has to rewrite each of them.
    for (const char* name : kCamera) instance.setValue(name, {0.5}, false);
    for (const char* name : {"frameCountry", "flyActive", "routeFollow"}) instance.setValue(name, {1}, false);
    instance.setValue("projection", {2}, false);
}

std::string cameraValues(const ofxhost::Instance& instance) {
    std::string text;
    for (const char* name : kCamera) {
        char value[64];
        // %.17g prints enough digits for the double to read back exactly, which lets
        // expectFittedCamera compare exactly.
        std::snprintf(value, sizeof value, "%.17g ", instance.value(name, 0)[0]);
        text += value;
    }
    return text;
}

void expectFittedCamera(const std::string& values, double lon, double lat, double scale) {
    std::istringstream in(values);
    double projection = 0, gotLon = 0, gotLat = 0, zoom = 0;
    in >> projection >> gotLon >> gotLat >> zoom;
    EXPECT_EQ(projection, 1);
    EXPECT_DOUBLE_EQ(gotLon, lon);
    EXPECT_DOUBLE_EQ(gotLat, lat);
    // A scale of 1024 gives zoom 10, while a scale of 2^-5 is limited to -3.
    EXPECT_DOUBLE_EQ(zoom, std::clamp(std::log2(scale), -3.0, 14.0));
    int rest = 0;
    // The eight values after zoom, rotation through routeFollow, must all be 0, and kCamera[4 +
    // rest] names the one that is not.
    for (double value; in >> value; ++rest) EXPECT_EQ(value, 0) << kCamera[4 + rest];
    EXPECT_EQ(rest, 8);
}

double field(const std::string& line, const std::string& key) {
    // The key is searched with a leading space and a trailing '=', so "ms" does not match "xms=",
    // and a key at the very start of the line is not found. For " ms=12.5 px=3", at + 2 + 2 lands
    // after '=', and stod reads 12.5, stopping at the space.
    const auto at = line.find(" " + key + "=");
    if (at == std::string::npos) throw std::runtime_error("no " + key + " in: " + line);
    return std::stod(line.substr(at + key.size() + 2));
}

const ot::RegionalMap& hamburgSample() {
    // A static, initialised once per process; a failed load is reported through EXPECT, and the
    // unloaded map is still returned.
    static const ot::RegionalMap map = [] {
        ot::RegionalMap m;
        EXPECT_TRUE(m.load(std::string(ORBITERRA_TEST_RESOURCES) + "/maps/hamburg"));
        return m;
    }();
    return map;
}

std::string regionalOnlyPlace() {
    static const auto load = [](const char* file) {
        ot::Dataset set;
        std::string err;
        EXPECT_TRUE(set.load(std::string(ORBITERRA_TEST_RESOURCES) + "/" + file, &err)) << err;
        return set;
    };
    static const ot::Dataset land = load("ne_10m.otd");
    static const ot::Dataset places = load("ne_10m_places.otd");
    const ot::Dataset& regional = hamburgSample().places();
    for (const ot::CountryRecord& record : regional.records) {
        const std::string name = regional.str(record.name);
        // The first named place of the sample that resolves against neither the 10 m countries nor
        // the 10 m places; an empty string when every name resolves.
        if (!name.empty() && ot::resolveName(land, &places, name, nullptr, false).index < 0) return name;
    }
    return {};
}

}  // namespace instancetest
