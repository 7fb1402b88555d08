// One frame, in a fixed order of steps. Each step reads its parameters at the frame's time and
// works on the frame's values; the world map is drawn, then the overlays, then the finished
// image gets its opacity and is copied into the host's buffer.
//
// Order: start, view, map style, route source, camera (framing, flight, route follow, globe
// spin), detail level, base map, [states outline, regional map,
// pointers, route line, route marker and station label placement, country labels, world places,
// regional labels and credits, station labels and credits, route marker, navigation display,
// information box, pixel look], scene opacity, copy, timing line. A step that needs a style
// record makes it with the matching make...Style just before it draws.

#include <exception>
#include <new>

#include "instance/caches.hpp"
#include "instance/frame.hpp"
#include "instance/frame_overlays.hpp"
#include "instance/frame_probe.hpp"
#include "instance/output_conversion.hpp"
#include "instance/param_readers.hpp"
#include "ot/image_size.hpp"
#include "ot/log.hpp"

namespace {

constexpr const char* kOutOfMemory = "render: Arbeitsspeicher reicht nicht, Bild bleibt leer";

}  // namespace

void OrbiterraPlugin::render(const OFX::RenderArguments& args) {
    // A frame that ends without writing the host's output tells the host so, instead of leaving
    // it with stale pixels.
    bool failed = true;
    try {
        Frame frame;
        const FrameImageReturn keepImage(frameImages, frame.image);
        if (!startFrame(frame, args)) return;
        viewAndCamera(frame);
        probeFrame(*this, frame);
        if (chooseLevel(frame) && drawBaseMap(frame)) {
            frame::recordStep(frame::Step::BaseMap);
            if (drawOverlays(frame)) {
                if (frame.studio) frame::recordStep(frame::Step::SceneOpacity);
                if (applyOpacityAndCopy(frame)) {
                    if (frame.copied) frame::recordStep(frame::Step::Copy);
                    logTiming(frame);
                    frame::recordStep(frame::Step::TimingLine);
                    failed = !frame.copied;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        ot::logWrite("ERROR", "%s", kOutOfMemory);
    } catch (const std::exception& e) {
        ot::logWrite("ERROR", "render: Ausnahme gefangen: %s", e.what());
    } catch (...) {
        ot::logWrite("ERROR", "render: unbekannte Ausnahme gefangen");
    }
    if (failed) OFX::throwSuiteStatusException(kOfxStatFailed, "render");
}

void OrbiterraPlugin::viewAndCamera(Frame& frame) {
    fillView(frame);
    fillMapStyle(frame);
    chooseRouteSource(frame);
    frameMarkedName(frame);
    flyBetweenNames(frame);
    followRoute(frame);
    spinGlobe(frame);
}

bool OrbiterraPlugin::chooseLevel(Frame& frame) const {
    switch (pchoice(detailLevelParam, frame.t, 0)) {
        case 1: frame.level = 110; break;
        case 2: frame.level = 50; break;
        case 3: frame.level = 10; break;
        default: frame.level = ot::chooseDetailLevel(frame.view.scale); break;
    }
    frame.land = &dataset(frame.level, Layer::Land);
    if (frame.level != 110 && frame.land->records.empty()) {
        ot::logWrite("WARN ", "render: Stufe %dm nicht verfuegbar, weiche auf 110m aus", frame.level);
        frame.level = 110;
        frame.land = &dataset(110, Layer::Land);
    }
    if (frame.land->records.empty()) {
        ot::logWrite("ERROR", "render: kein Datensatz, Bild bleibt leer");
        return false;
    }
    return true;
}

bool OrbiterraPlugin::drawBaseMap(Frame& frame) const {
    // A side within the image's limit that still cannot be made means the memory ran out; a side
    // beyond it fails in renderMap.
    const bool fits = frame.W <= ot::kMaxImageSide && frame.H <= ot::kMaxImageSide;
    frame.image = frameImages.take(frame.W, frame.H);
    if (frame.image.isEmpty() && fits) {
        ot::logWrite("ERROR", "%s (%dx%d)", kOutOfMemory, frame.W, frame.H);
        return false;
    }
    ot::MapLayers layers;
    const ot::Dataset& lakes = dataset(frame.level, Layer::Lakes);
    const ot::Dataset& borders = dataset(frame.level, Layer::Borders);
    layers.lakes = lakes.records.empty() ? nullptr : &lakes;
    layers.borders = borders.records.empty() ? nullptr : &borders;
    std::string err;
    if (!ot::renderMap(frame.image, *frame.land, frame.view, frame.mapStyle, &frame.stats, &err, layers)) {
        ot::logWrite("ERROR", "render: %s", err.c_str());
        return false;
    }
    if (frame.stats.unresolved)
        ot::logWrite("WARN ", "render: Land '%s' nicht gefunden, nichts hervorgehoben",
                     frame.mapStyle.markCountry.c_str());
    return true;
}

bool OrbiterraPlugin::applyOpacityAndCopy(Frame& frame) const {
    if (frame.studio && !ot::applySceneOpacity(frame.image, frame.opacityValue)) {
        ot::logWrite("ERROR", "render: Deckkraft der fertigen Studio-Szene konnte nicht gesetzt werden");
        return false;
    }
    if (frame.image.isEmpty()) {
        ot::logWrite("ERROR", "render: Blend2D-Bilddaten nicht lesbar");
        return false;
    }
    frame.copied = copyToOutput(frame.image, *frame.output, frame.window, frame.bounds);
    return true;
}

void OrbiterraPlugin::logTiming(const Frame& frame) const {
    const double total =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frame.start).count();
    const char* depth = depthName(frame.depth);
    const char* comps = componentsName(frame.components);
    const ot::View& v = frame.view;
    ot::logWrite("INFO ",
                 "render t=%.3f bounds=%dx%d win=(%d,%d..%d,%d) scale=%.4f/%.4f par=%.4f depth=%s comps=%s proj=%d "
                 "stufe=%dm lon=%.2f lat=%.2f zoom=%.2f rot=%.1f laender=%d ringe=%d punkte=%d labels=%d "
                 "ortselemente=%d zeichnen=%.2fms %s gesamt=%.2fms",
                 frame.t, frame.W, frame.H, frame.window.x1, frame.window.y1, frame.window.x2, frame.window.y2,
                 frame.renderScale.x, frame.renderScale.y, frame.pixelAspect, depth, comps, frame.rawProjection,
                 frame.level, v.lon, v.lat, v.scale, v.rotation, frame.stats.countries, frame.stats.rings,
                 frame.stats.points, frame.labelCount, frame.regionalCount, frame.stats.milliseconds,
                 frame.copied ? "ok" : "NICHT-UNTERSTUETZT", total);
    if (!frame.copied)
        ot::logWrite("ERROR", "render: Kombination %s/%s wird nicht bedient, Bild bleibt leer", depth, comps);
}
