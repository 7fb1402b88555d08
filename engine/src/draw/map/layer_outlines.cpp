#include "ot/layer_outlines.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/pixel_ops.hpp"
#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/ring_path.hpp"
#include "ot/view.hpp"

namespace ot {

namespace {

// Uncovered pixels a run of coverage may span.
constexpr int kRunGapPx = 4;

// A run of pixels of one row that the stroke covered, their coverages in KeptOutlines::alphas.
struct CoverageRun {
    int32_t y = 0;
    int32_t x = 0;
    int32_t count = 0;
    uint32_t first = 0;
};

// The values of the last frame drawn (a view or width that is not a number never equals itself,
// so such a frame is stroked anew), and what its stroke covered once a frame repeated them.
struct KeptOutlines {
    uint64_t serial = 0;
    View view;
    double widthPx = 0.0;
    int width = 0;
    int height = 0;
    // Whether `runs` hold the coverage for these values; whether it cannot be kept (too large, or
    // no memory for the image it is gathered from), so that frames of these values stroke
    // straight onto the frame.
    bool valid = false;
    bool unkeepable = false;
    std::vector<CoverageRun> runs;
    std::vector<uint8_t> alphas;
    uint64_t strokes = 0;
};

KeptOutlines& kept() {
    thread_local KeptOutlines k;
    return k;
}

bool sameView(const View& a, const View& b) {
    return a.projection == b.projection && a.lon == b.lon && a.lat == b.lat && a.scale == b.scale &&
           a.rotation == b.rotation && a.tiltX == b.tiltX && a.tiltY == b.tiltY && a.offsetX == b.offsetX &&
           a.offsetY == b.offsetY && a.width == b.width && a.height == b.height;
}

bool sameValues(const KeptOutlines& k, const Dataset& set, const View& view, double widthPx, const Image& image) {
    return k.serial == set.serial.value() && sameView(k.view, view) && k.widthPx == widthPx &&
           k.width == image.width() && k.height == image.height();
}

void forgetCoverage(KeptOutlines* k) {
    k->valid = false;
    std::vector<CoverageRun>().swap(k->runs);
    std::vector<uint8_t>().swap(k->alphas);
}

void strokeOnto(Image& image, const Dataset& set, const View& view, double widthPx, uint32_t argb) {
    Path path;
    appendLayerOutlines(&path, set, Projector(view), widthPx);
    if (path.isEmpty()) return;
    Context ctx(image);
    ctx.setStrokeWidth(widthPx);
    ctx.strokePath(path, argb);
}

// Strokes the outlines in opaque white onto a transparent image, whose alpha is then the
// coverage, and keeps the runs of what it covered. False, keeping nothing and marking the values
// unkeepable, when the image for it cannot be had or the runs grow beyond kKeptOutlineBytes.
bool keepCoverage(KeptOutlines* k, const Dataset& set, const View& view, double widthPx, const Image& image) {
    forgetCoverage(k);
    k->unkeepable = true;
    Image coverage(image.width(), image.height());
    if (coverage.isEmpty()) return false;
    strokeOnto(coverage, set, view, widthPx, 0xFFFFFFFFu);
    const int width = coverage.width();
    const int height = coverage.height();
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = coverage.row(y);
        for (int x = 0; x < width;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            // A run goes on over a few uncovered pixels, which its paint leaves as they are, and up
            // to a whole number of fours within the row, so that the paint takes four at a time.
            int last = x;
            for (int i = x + 1; i < width && i - last <= kRunGapPx; ++i) {
                if (row[i] != 0) last = i;
            }
            const int end = std::min(width, x + (last + 4 - x) / 4 * 4);
            k->runs.push_back(CoverageRun{y, x, end - x, static_cast<uint32_t>(k->alphas.size())});
            for (; x < end; ++x) k->alphas.push_back(static_cast<uint8_t>(row[x] >> 24));
        }
        if (k->alphas.size() + k->runs.size() * sizeof(CoverageRun) > kKeptOutlineBytes) {
            forgetCoverage(k);
            return false;
        }
    }
    k->valid = true;
    k->unkeepable = false;
    return true;
}

void paintRuns(Image& image, const KeptOutlines& k, uint32_t premultiplied) {
    ImagePixels pixels(image);
    if (!pixels.isValid()) return;
    const bool opaque = (premultiplied >> 24) == 0xFFu;
    for (const CoverageRun& run : k.runs) {
        uint32_t* p = pixels.row(run.y) + run.x;
        const uint8_t* a = k.alphas.data() + run.first;
        int i = 0;
        for (; i + 4 <= run.count; i += 4) {
            uint32_t four = 0;
            std::memcpy(&four, a + i, 4);
            if (four != 0) coverFourPixels(p + i, premultiplied, four);
        }
        for (; i < run.count; ++i) {
            if (a[i] != 0) coverPixel(p + i, premultiplied, opaque, a[i]);
        }
    }
}

}  // namespace

void drawLayerOutlines(Image& image, const Dataset& set, const View& view, double widthPx, uint32_t argb) {
    if (set.records.empty() || image.isEmpty() || !(widthPx > 0.0)) return;
    const uint32_t premultiplied = premultipliedColour(argb, 1.0);
    if ((premultiplied >> 24) == 0) return;
    KeptOutlines& k = kept();
    const bool repeated = sameValues(k, set, view, widthPx, image);
    if (repeated && k.valid) {
        paintRuns(image, k, premultiplied);
        return;
    }
    ++k.strokes;
    // A moving camera changes the values every frame, where keeping would only add to its cost:
    // the coverage is kept from the second frame of the same values on.
    if (repeated && !k.unkeepable && keepCoverage(&k, set, view, widthPx, image)) {
        paintRuns(image, k, premultiplied);
        return;
    }
    if (!repeated) {
        forgetCoverage(&k);
        k.serial = set.serial.value();
        k.view = view;
        k.widthPx = widthPx;
        k.width = image.width();
        k.height = image.height();
        k.unkeepable = false;
    }
    strokeOnto(image, set, view, widthPx, argb);
}

uint64_t layerOutlineStrokes() { return kept().strokes; }

}  // namespace ot
