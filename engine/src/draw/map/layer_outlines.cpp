#include "ot/layer_outlines.hpp"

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

// A run of pixels of one row that the stroke covered, their coverages in KeptOutlines::alphas.
struct CoverageRun {
    int y = 0;
    int x = 0;
    int count = 0;
    size_t first = 0;
};

// What the stroke covered, and everything it depends on: a view or width that is not a number
// never equals itself, so such a frame is stroked anew.
struct KeptOutlines {
    // Whether `runs` hold the coverage for the values below; without it, the values are those of
    // the last frame drawn, and a frame that repeats them is the first to keep its coverage.
    bool valid = false;
    uint64_t serial = 0;
    View view;
    double widthPx = 0.0;
    int width = 0;
    int height = 0;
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

void forget(KeptOutlines* k) {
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
// coverage, and keeps the runs of what it covered. False when the image for it cannot be had.
bool keepCoverage(KeptOutlines* k, const Dataset& set, const View& view, double widthPx, const Image& image) {
    k->runs.clear();
    k->alphas.clear();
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
            CoverageRun run{y, x, 0, k->alphas.size()};
            for (; x < width && row[x] != 0; ++x) k->alphas.push_back(static_cast<uint8_t>(row[x] >> 24));
            run.count = x - run.x;
            k->runs.push_back(run);
        }
    }
    k->valid = true;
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
            coverFourPixels(p + i, premultiplied, four);
        }
        for (; i < run.count; ++i) coverPixel(p + i, premultiplied, opaque, a[i]);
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
    // A moving camera changes the values every frame: keeping would only add to its cost. The
    // coverage is kept from the second frame of the same values on.
    if (!repeated) {
        forget(&k);
        k.serial = set.serial.value();
        k.view = view;
        k.widthPx = widthPx;
        k.width = image.width();
        k.height = image.height();
        ++k.strokes;
        strokeOnto(image, set, view, widthPx, argb);
        return;
    }
    ++k.strokes;
    if (!keepCoverage(&k, set, view, widthPx, image)) {
        forget(&k);
        strokeOnto(image, set, view, widthPx, argb);
        return;
    }
    paintRuns(image, k, premultiplied);
    // Too large to keep: the memory goes now, and the next frame strokes it anew.
    if (k.alphas.size() > kKeptOutlineBytes) forget(&k);
}

uint64_t layerOutlineStrokes() { return kept().strokes; }

}  // namespace ot
