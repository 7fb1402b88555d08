#pragma once
// The taken space the test bundle records for each rendered frame: every text, dot and panel box.

#include <ofxhost/Host.h>
#include <ot/view.hpp>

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

// The view a frame was drawn with and the detail level (110, 50 or 10) of its world data.
struct FrameView {
    ot::View view;
    int level = 110;
};

// Renders frames `times` with the recorder on; one list of taken boxes per frame, the frames'
// pixels when `images` is given and their views when `views` is given. At a render scale below 1
// the frames are that much smaller than `width` x `height`.
std::vector<Frame> takenSpace(ofxhost::Instance& instance, const std::vector<double>& times, int width, int height,
                              std::vector<ofxhost::Image>* images = nullptr, std::vector<FrameView>* views = nullptr,
                              double renderScale = 1.0);

}  // namespace takenspace
