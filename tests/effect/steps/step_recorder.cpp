// The step recorder of the test bundle: appends the name of every frame step that runs, one per
// line, to the file named by ORBITERRA_FRAME_STEPS, and "--" after the timing line. The taken
// space of every frame goes to the file named by ORBITERRA_FRAME_TEXTS: first a "view" line (the
// frame's view and the detail level of its world data), then one line per box, "text", "dot" or
// "panel", its four coordinates, the point it names and the text, then "--".

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <ot/label_space.hpp>
#include <ot/view.hpp>

#include "instance/frame_overlays.hpp"

namespace frame {

namespace {

std::mutex& fileMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void recordStep(Step step) {
    const char* file = std::getenv("ORBITERRA_FRAME_STEPS");
    if (file == nullptr) return;
    std::lock_guard<std::mutex> lock(fileMutex());
    if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\n%s", stepName(step), step == Step::TimingLine ? "--\n" : "");
        std::fclose(out);
    }
}

void recordTakenSpace(const ot::LabelSpace& space, const ot::View& view, int level) {
    const char* file = std::getenv("ORBITERRA_FRAME_TEXTS");
    if (file == nullptr) return;
    std::lock_guard<std::mutex> lock(fileMutex());
    if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "view %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %d %d %d\n", view.projection,
                     view.lon, view.lat, view.scale, view.rotation, view.tiltX, view.tiltY, view.offsetX,
                     view.offsetY, view.width, view.height, level);
        for (const ot::TakenBox& t : space.taken()) {
            const char* kind = t.kind == ot::TakenKind::Text ? "text" : t.kind == ot::TakenKind::Dot ? "dot" : "panel";
            std::fprintf(out, "%s %.3f %.3f %.3f %.3f %.3f %.3f %s\n", kind, t.box.x0, t.box.y0, t.box.x1, t.box.y1,
                         t.anchor.x, t.anchor.y, t.text.c_str());
        }
        std::fprintf(out, "--\n");
        std::fclose(out);
    }
}

}  // namespace frame
