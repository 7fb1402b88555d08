#pragma once
// The taken space the test bundle records for each rendered frame: every text, dot and panel box.

#include <ofxhost/Host.h>

#include <string>
#include <vector>

namespace takenspace {

struct Taken {
    std::string kind;  // text, dot or panel
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double anchorX = 0, anchorY = 0;  // the point a text names
    std::string text;
};
using Frame = std::vector<Taken>;

// Renders frames `times` with the recorder on; one list of taken boxes per frame, and the frames'
// pixels when `images` is given.
std::vector<Frame> takenSpace(ofxhost::Instance& instance, const std::vector<double>& times, int width, int height,
                              std::vector<ofxhost::Image>* images = nullptr);

}  // namespace takenspace
