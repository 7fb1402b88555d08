#pragma once
// Scenarios of the effect instance: each runs in a child process with a fresh German HOME, the
// bundle loaded and described and one instance made; the parent gets what the body wrote, the
// log lines and, with the probe bundle, the records of every frame.

#include <ofxhost/Host.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ot {
struct RegionalMap;
}

namespace instancetest {

using Record = std::map<std::string, std::string>;

struct Outcome {
    std::string out;                  // what the body wrote
    std::vector<std::string> log;     // the log's lines
    std::vector<Record> frames;       // one record per probed frame
    std::vector<std::string> logged(const std::string& part) const;  // log lines holding `part`
};

using Body = std::function<void(ofxhost::Instance& instance, std::string& out)>;

// The staged bundle, or the test bundle whose frames write their records out.
std::string realBundle();
std::string probeBundle();

Outcome run(const std::string& bundle, const ofxhost::InstanceOptions& options, const Body& body);
inline Outcome run(const std::string& bundle, const Body& body) { return run(bundle, {}, body); }

// Renders frame `time` into a new image of the given size; fails the scenario when the action fails.
ofxhost::Image renderFrame(ofxhost::Instance& instance, double time, int width = 320, int height = 180,
                           ofxhost::Depth depth = ofxhost::Depth::Byte,
                           ofxhost::Layout layout = ofxhost::Layout::RGBA);

double number(const Record& record, const std::string& key);
std::vector<double> numbers(const Record& record, const std::string& key);  // a comma-separated list

// The fits: a camera turned, tilted, offset and switched to framing, flight and route follow on
// the globe, without change notices; the camera parameters as text after a fit; and the check that
// the text holds Mercator, the fitted centre, log2 of the scale limited to -3..14 and zeros.
void unsettleCamera(ofxhost::Instance& instance);
std::string cameraValues(const ofxhost::Instance& instance);
void expectFittedCamera(const std::string& values, double lon, double lat, double scale);

// The Hamburg sample package, loaded once from the resources; and a place of it that names no
// country and no world place at the 10 m level.
const ot::RegionalMap& hamburgSample();
std::string regionalOnlyPlace();

// The number after "key=" in a log line, for the timing line.
double field(const std::string& line, const std::string& key);

}  // namespace instancetest
