/*
 * Renders each requested time with ORBITERRA_FRAME_TEXTS pointing at a file in HOME, then parses
 * what the bundle's recorder appended there. A "view" line becomes a FrameView, any other line a
 * Taken box in the current frame, and a "--" line closes the frame. The variable is unset before
 * reading, so later renders by the same process record nothing.
 */
#include "taken_space.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "instance_test_support.hpp"

namespace takenspace {

std::vector<Frame> takenSpace(ofxhost::Instance& instance, const std::vector<double>& times, int width, int height,
                              std::vector<ofxhost::Image>* images, std::vector<FrameView>* views,
                              double renderScale) {
    const std::string file = std::string(std::getenv("HOME")) + "/texts.txt";
    // The recorder only appends, so a file left from an earlier call would add its frames to this
    // call's result.
    std::remove(file.c_str());
    ::setenv("ORBITERRA_FRAME_TEXTS", file.c_str(), 1);
    for (double time : times) {
        const int w = static_cast<int>(std::lround(width * renderScale));
        const int h = static_cast<int>(std::lround(height * renderScale));
        ofxhost::Image image(w, h, ofxhost::Depth::Byte);
        // The region and scale are in render pixels: 1280 x 720 at scale 0.5 renders a 640 x 360
        // image.
        if (instance.render(time, image, {0, 0, w, h}, {renderScale, renderScale}) != kOfxStatOK)
            throw std::runtime_error("render failed at frame " + std::to_string(time));
        if (images) images->push_back(std::move(image));
    }
    ::unsetenv("ORBITERRA_FRAME_TEXTS");
    std::ifstream in(file);
    // Starts with one open frame, and each "--" opens the next, so one empty frame is always left
    // after the last "--". For two frames the lines "view, text, --, view, --" give [[text], [],
    // []].
    std::vector<Frame> frames(1);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "--") {
            frames.emplace_back();
            continue;
        }
        std::istringstream fields(line);
        if (line.rfind("view ", 0) == 0) {
            FrameView v;
            std::string kind;
            fields >> kind >> v.view.projection >> v.view.lon >> v.view.lat >> v.view.scale >> v.view.rotation >>
                v.view.tiltX >> v.view.tiltY >> v.view.offsetX >> v.view.offsetY >> v.view.width >> v.view.height >>
                v.level;
            if (views) views->push_back(v);
            continue;
        }
        Taken t;
        fields >> t.kind >> t.x0 >> t.y0 >> t.x1 >> t.y1 >> t.anchorX >> t.anchorY;
        // The text is the rest of the line with its leading blanks skipped, so names with spaces
        // such as "Altona (Beispiel)" stay whole.
        std::getline(fields >> std::ws, t.text);
        frames.back().push_back(t);
    }
    // Drops the empty frame that follows the last "--", leaving one frame per rendered time.
    frames.pop_back();
    return frames;
}

}  // namespace takenspace
