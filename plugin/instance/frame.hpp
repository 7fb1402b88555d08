#pragma once
// The values of one render call. Nothing of it outlives the call but the frame image, which the
// instance keeps for later frames; the region, snapshot and imported route references keep what
// the frame draws alive for the whole call.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "instance/orbiterra_plugin.hpp"
#include "ot/dataset.hpp"
#include "ot/image.hpp"
#include "ot/render.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"

struct Frame {
    std::chrono::steady_clock::time_point start;
    double t = 0.0;          // host time, in frames
    double frameRate = 25.0;
    double seconds = 0.0;    // t / frame rate
    OfxPointD renderScale{1.0, 1.0};

    std::unique_ptr<OFX::Image> output;
    OFX::BitDepthEnum depth = OFX::eBitDepthNone;
    OFX::PixelComponentEnum components = OFX::ePixelComponentNone;
    double pixelAspect = 1.0;
    OfxRectI bounds{0, 0, 0, 0};
    OfxRectI window{0, 0, 0, 0};  // the host's render window clipped to the bounds
    int W = 0;
    int H = 0;
    double s = 1.0;  // H / 1080: scale of every size given in pixels at 1080 lines

    int rawProjection = 1;  // the option as read, for the timing line
    ot::View view{};

    ot::MapStyle mapStyle;
    bool studio = false;        // studio scene: drawn opaque, scaled by opacityValue at the end
    double opacityValue = 1.0;

    std::shared_ptr<const ot::RegionalMap> region;
    bool regionShow = true;
    std::shared_ptr<const OrbiterraPlugin::RoadSnapshot> snapshot;
    std::shared_ptr<const ot::ImportedRoute> importedRoute;

    int level = 110;
    const ot::Dataset* land = nullptr;
    ot::Image image;
    ot::RenderStats stats;
    int labelCount = 0;
    int regionalCount = 0;
    bool copied = false;  // the output combination was served

    bool goodSnapshot() const { return snapshot && snapshot->result.ok; }
    const ot::Dataset* regionPlaces() const { return region ? &region->places() : nullptr; }
};
