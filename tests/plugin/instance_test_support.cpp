#include "instance_test_support.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

double field(const std::string& line, const std::string& key) {
    const auto at = line.find(" " + key + "=");
    if (at == std::string::npos) throw std::runtime_error("no " + key + " in: " + line);
    return std::stod(line.substr(at + key.size() + 2));
}

}  // namespace instancetest
