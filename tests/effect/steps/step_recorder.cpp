// The step recorder of the test bundle: appends the name of every frame step that runs, one per
// line, to the file named by ORBITERRA_FRAME_STEPS, and "--" after the timing line.

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "instance/frame_overlays.hpp"

namespace frame {

void recordStep(Step step) {
    static std::mutex mutex;
    const char* file = std::getenv("ORBITERRA_FRAME_STEPS");
    if (file == nullptr) return;
    std::lock_guard<std::mutex> lock(mutex);
    if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\n%s", stepName(step), step == Step::TimingLine ? "--\n" : "");
        std::fclose(out);
    }
}

}  // namespace frame
