/*
 * Renders one frame of the map into an image. It draws background and sea, then land split into
 * plain, highlighted and individually coloured countries, then lakes, borders, grid and the
 * image-wide effects, and records counts and elapsed time in RenderStats. A thread-local set of
 * paths and a scratch point buffer are reused from frame to frame. Records are routed into paths
 * by the country selection, and the plain path also collects the seams between plain neighbours. A
 * combined land path is built only when shadow, outline or the land style needs it. The drawing
 * context is released before the tilt-shift blur and the final pixel passes, which work directly
 * on the target.
 */
#include "ot/render.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "draw/map/coast_path.hpp"
#include "draw/map/colouring.hpp"
#include "draw/frame_steps.hpp"
#include "draw/map/globe_rim.hpp"
#include "draw/effects/glow.hpp"
#include "draw/map/graticule.hpp"
#include "draw/map/ring_path.hpp"
#include "ot/anaglyph.hpp"
#include "ot/context.hpp"
#include "ot/day_night.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/ring_path.hpp"
#include "ot/stars.hpp"
#include "ot/style.hpp"

namespace ot {

namespace {

// Initial capacity of the scratch points shared by every ring decoded in a frame.
constexpr size_t kScratchPoints = 4096;

// A country drawn in its own colour: its index into land.records, its path and the fill colour.
struct ColouredCountry {
    int index;
    Path path;
    Rgba colour;
};

bool hasRecords(const Dataset* set) { return set != nullptr && !set->records.empty(); }

// Paths and buffers of one thread's frames, kept so that the next frame reuses their memory.
struct FrameBuffers {
    std::vector<Point> scratch;
    Path plain;
    SeamSet plainSeams;
    Path highlight;
    Path whole;
    Path lakes;
    Path borders;
    Path coast;
};

// Clears the paths but leaves the scratch and the seam set, which renderMap resets itself.
FrameBuffers& frameBuffers() {
    thread_local FrameBuffers buffers;
    buffers.plain.clear();
    buffers.highlight.clear();
    buffers.whole.clear();
    buffers.lakes.clear();
    buffers.borders.clear();
    buffers.coast.clear();
    // Countries do not overlap one another, nor do lakes, which the world data merges.
    for (Path* land : {&buffers.plain, &buffers.highlight, &buffers.whole, &buffers.lakes}) land->setFiguresDisjoint(true);
    return buffers;
}

// Countries not marked are dimmed by a veil of the water colour.
Rgba dimmingVeil(const MapStyle& style) {
    Rgba veil = style.waterColour;
    veil.a = std::min(style.dimOthers, 1.0);
    return veil;
}

// The land colour as the veil leaves it, for filling the plain land in one step.
Rgba dimmedLandColour(const MapStyle& style) {
    // Composites the veil over the land colour in one step. Example: veil alpha 0.5 over opaque
    // land gives alpha 1, with each channel half veil and half land.
    const Rgba& land = style.landColour;
    if (!(style.dimOthers > 0.0)) return land;
    const Rgba veil = dimmingVeil(style);
    const double va = std::clamp(veil.a, 0.0, 1.0);
    const double la = std::clamp(land.a, 0.0, 1.0);
    const double a = va + la * (1.0 - va);
    // Both alphas at zero would divide by zero, so fully transparent black is returned instead.
    if (a <= 0.0) return Rgba{0.0, 0.0, 0.0, 0.0};
    const auto mix = [&](double v, double l) { return (v * va + l * la * (1.0 - va)) / a; };
    return Rgba{mix(veil.r, land.r), mix(veil.g, land.g), mix(veil.b, land.b), a};
}

// Appends every record of a layer into one path; returns the rings drawn.
int32_t appendLayer(Path* path, const Dataset& layer, const Projector& projector, std::vector<Point>* scratch,
                    double reachPx) {
    // appendCountry adds the rings of each record to the count through the pointer; the count of
    // points it returns is not used here.
    int32_t rings = 0;
    for (const CountryRecord& record : layer.records)
        appendCountry(path, layer, record, projector, scratch, &rings, reachPx);
    return rings;
}

// How far outside the frame land can still show through the effects drawn from its paths.
double landReachPx(const MapStyle& style, double s) {
    double reach = 0.0;
    if (style.landShadow)
        reach = std::max(reach, std::hypot(style.shadowOffsetX, style.shadowOffsetY) + 3.0 * style.shadowSize);
    if (style.markGlow) reach = std::max(reach, 3.0 * style.glowSize);
    // coastOutlineReach is already in pixels, so it is divided by s before the common scaling.
    if (drawsCoastOutline(style)) reach = std::max(reach, coastOutlineReach(style, s) / s);
    if (landStyleNeedsWhole(style)) reach = std::max(reach, style.extrudeHeight);
    return 1.0 + s * reach;
}

// The globe view draws stars first, then the sea as the disc inside the globe rim; flat views fill
// the whole frame.
void drawBackground(Context& ctx, const Projector& projector, const MapStyle& style) {
    const bool globe = projector.view.projection == kProjectionGlobe;
    if (globe) drawStars(ctx, projector, style);
    if (!style.fillWater) return;
    ctx.setFillStyle(style.waterColour);
    if (globe) {
        Path sea;
        GlobeRim(projector).addTo(&sea);
        ctx.fillPath(sea);
    } else {
        ctx.fillAll();
    }
}

// The gain dips over each pulse period by the pulse amount. Example: pulse 0.5 at half a period
// gives (1 − (−1)) / 2 = 1, so the gain is halved; at time 0 it is full.
double pulsedGain(const MapStyle& style) {
    double g = style.glowGain;
    if (style.glowPulse > 0.0)
        g *= 1.0 - std::min(style.glowPulse, 1.0) *
                       (1.0 - std::cos(2.0 * std::numbers::pi * style.glowPulseSpeed * style.time)) / 2.0;
    return g;
}

void drawHighlightGlow(Context& ctx, const Path& highlight, const MapStyle& style, double s, int width,
                       int height) {
    const double g = pulsedGain(style);
    // The radius is rounded half up from s × glowSize, must be at least 1, and is capped at 32767
    // before the int conversion.
    const double r = std::trunc(s * style.glowSize + 0.5);
    if (!style.markGlow || highlight.isEmpty() || !(g > 0.0) || !(r >= 1.0)) return;
    const int radius = static_cast<int>(std::min(r, 32767.0));
    drawGlowAround(ctx, highlight, style.markColour, radius, g, 0.0, 3 * radius, width, height);
}

void drawLakes(Context& ctx, const MapLayers& layers, const Projector& projector, const MapStyle& style,
               FrameBuffers* buffers, RenderStats* counts) {
    // Lakes need records and the lakes switch; they use a one-pixel reach.
    if (!style.drawLakes || !hasRecords(layers.lakes)) return;
    Path& lakes = buffers->lakes;
    counts->rings += appendLayer(&lakes, *layers.lakes, projector, &buffers->scratch, 1.0);
    if (lakes.isEmpty()) return;
    ctx.setFillStyle(style.lakesUseWaterColour ? style.waterColour : style.lakeColour);
    ctx.fillPath(lakes);
}

void drawBorders(Context& ctx, const Image& target, const MapLayers& layers, const Projector& projector,
                 const MapStyle& style, double s, FrameBuffers* buffers, RenderStats* counts) {
    if (!style.drawBorders || !hasRecords(layers.borders)) return;
    const double w = s * style.borderWidth;
    // The reach covers the stroke and, when there is glow, its spread, so borders just outside the
    // frame still reach into it.
    const double reach = strokeReachPx(w) + (style.borderGlow ? 3.0 * s * style.borderGlowSize : 0.0);
    Path& borders = buffers->borders;
    counts->rings += appendLayer(&borders, *layers.borders, projector, &buffers->scratch, reach);
    if (borders.isEmpty()) return;
    // Glow is drawn first so that the stroke lies on top of it.
    if (style.borderGlow)
        addGlow(ctx, borders, target, style.borderColour, s * style.borderGlowSize, style.borderGlowGain, w);
    ctx.setStrokeWidth(w);
    ctx.setStrokeStyle(style.borderColour);
    ctx.strokePath(borders);
}

// Where the coast outline's edges go, when the outline is drawn at all.
std::optional<CoastOutput> coastOutputFor(Path* coast, const MapStyle& style, double s, int width, int height) {
    // The box is the frame grown by the outline's reach on every side, so edges just outside it
    // are still collected.
    if (!drawsCoastOutline(style)) return std::nullopt;
    const double reach = coastOutlineReach(style, s);
    return CoastOutput{coast, Box{-reach, -reach, width + reach, height + reach}};
}

}  // namespace

bool renderMap(Image& target, const Dataset& land, const View& view, const MapStyle& style, RenderStats* stats,
               std::string* err, const MapLayers& layers) {
    // Timing starts before any check, so the milliseconds cover the whole call.
    const auto started = std::chrono::steady_clock::now();
    if (err) err->clear();
    // An empty target or an empty land dataset stops the call with an error message and false,
    // before anything is drawn.
    if (target.isEmpty()) {
        if (err) *err = "Zielbild ist leer";
        return false;
    }
    if (land.records.empty()) {
        if (err) *err = "kein Datensatz geladen";
        return false;
    }

    const Projector projector(view);
    // Sizes scale with the view height against 1080; a 540-pixel view gives s = 0.5.
    const double s = view.height / 1080.0;
    const int width = target.width();
    const int height = target.height();
    RenderStats counts;

    // Held in an optional so it can be destroyed and recreated around the tilt shift, which works
    // on the target's pixels.
    std::optional<Context> ctx(std::in_place, target);
    // An opaque sea on a flat map covers every pixel: clearing first would only be painted over.
    const bool seaCoversFrame =
        style.fillWater && style.waterColour.a >= 1.0 && view.projection != kProjectionGlobe;
    if (!seaCoversFrame) ctx->clearAll();
    // Source-over blending and the nonzero rule are set before any drawing, since the helpers
    // below rely on them.
    ctx->setCompOp(CompOp::SrcOver);
    ctx->setFillRule(FillRule::NonZero);

    drawBackground(*ctx, projector, style);

    const CountrySelection selection = selectCountries(land, style);
    counts.firstHighlight = selection.firstHighlight;
    counts.partialMatch = selection.partialMatch;
    counts.unresolved = selection.unresolved;

    // Sort every record into the path it is drawn with: all plain countries share one path.
    FrameBuffers& buffers = frameBuffers();
    std::vector<Point>& scratch = buffers.scratch;
    scratch.reserve(kScratchPoints);
    // One flag per record; the indexes from the selection mark the highlighted ones.
    std::vector<char> highlighted(land.records.size(), 0);
    for (int i : selection.highlights) highlighted[static_cast<size_t>(i)] = 1;
    Path& plain = buffers.plain;
    Path& highlight = buffers.highlight;
    const double landReach = landReachPx(style, s);
    std::vector<ColouredCountry> coloured;
    Path& coast = buffers.coast;
    const std::optional<CoastOutput> coastOut = coastOutputFor(&coast, style, s, width, height);
    // Plain neighbours meet in seams, which the fill leaves out.
    SeamSet& plainSeams = buffers.plainSeams;
    // inFill must mark exactly the records that the routing loop below puts into the plain path:
    // not highlighted, not hidden by onlyHighlighted and not coloured.
    plainSeams.inFill.assign(land.records.size(), 0);
    plainSeams.drawn.clear();
    for (size_t i = 0; i < land.records.size(); ++i) {
        plainSeams.inFill[i] = !highlighted[i] && !style.onlyHighlighted &&
                               selection.colours.find(static_cast<int>(i)) == selection.colours.end();
    }
    // A highlight wins over onlyHighlighted, which wins over a colour of its own; everything else
    // goes into the plain path.
    for (size_t i = 0; i < land.records.size(); ++i) {
        const CountryRecord& record = land.records[i];
        const auto colour = selection.colours.find(static_cast<int>(i));
        Path* into = &plain;
        if (highlighted[i]) {
            into = &highlight;
        } else if (style.onlyHighlighted) {
            continue;
        } else if (colour != selection.colours.end()) {
            coloured.push_back(ColouredCountry{static_cast<int>(i), Path(), colour->second});
            into = &coloured.back().path;
        }
        const int32_t ringsBefore = counts.rings;
        counts.points += appendCountry(into, land, record, projector, &scratch, &counts.rings, landReach,
                                       coastOut ? &*coastOut : nullptr, into == &plain ? &plainSeams : nullptr);
        const bool drawn = counts.rings > ringsBefore;
        if (drawn) ++counts.countries;
        // A coloured country that added no ring is removed, so no empty fill reaches the colour
        // groups.
        if (!drawn && into != &plain && into != &highlight) coloured.pop_back();
    }
    // All land in one path, only for the steps that treat it as one.
    Path& whole = buffers.whole;
    // The combined path is built only for the steps that need it; otherwise whole stays empty.
    if (style.landShadow || style.landOutline || landStyleNeedsWhole(style)) {
        whole.addPath(plain);
        whole.addPath(highlight);
        for (const ColouredCountry& c : coloured) whole.addPath(c.path);
    }

    // Grid mode 2 also puts the grid above the land.
    const bool gridAbove = style.gridAboveLand || style.gridMode == 2;
    if (!gridAbove) drawGrid(*ctx, projector, view, style);

    drawLandShadow(*ctx, whole, projector, style, s);
    std::vector<ColourFill> colourFills;
    // Coloured countries are grouped by colour, so each colour is filled once.
    for (const ColouredCountry& c : coloured) fillOfColour(&colourFills, toBl(c.colour))->addPath(c.path);
    // Plain land of one colour is filled together with the coloured countries, dimmed or not.
    const bool plainWithColours = !colourFills.empty() && landIsOneColour(style);
    if (plainWithColours) {
        fillTogether(*ctx, colourFills, &plain, toBl(dimmedLandColour(style)));
    } else {
        // Otherwise the land is drawn first, then the veil over the plain countries, then the
        // colour groups on top.
        drawLand(*ctx, LandPaths{&plain, &highlight, &whole}, land, projector, style, selection, &scratch);
        if (style.dimOthers > 0.0 && !plain.isEmpty()) {
            ctx->setFillStyle(dimmingVeil(style));
            ctx->fillPath(plain);
        }
        fillTogether(*ctx, colourFills, nullptr, 0);
    }
    // Glow goes under the highlight fill, which is drawn right after it.
    drawHighlightGlow(*ctx, highlight, style, s, width, height);
    if (!highlight.isEmpty()) {
        ctx->setFillStyle(style.markColour);
        ctx->fillPath(highlight);
    }
    drawCoastOutline(*ctx, LandEdges{&whole, &coast}, projector, style, s);
    drawLakes(*ctx, layers, projector, style, &buffers, &counts);
    drawBorders(*ctx, target, layers, projector, style, s, &buffers, &counts);
    if (gridAbove) drawGrid(*ctx, projector, view, style);

    // The blur runs only on a tilted view with a positive amount.
    if (style.depthBlur && projector.tilted && style.depthBlurAmount > 0.0) {
        // Everything so far must reach the target before it is copied and blurred.
        ctx.reset();
        applyTiltShift(target, projector, style, s);
        ctx.emplace(target);
    }
    if (style.dayNight) drawDayNight(*ctx, projector, view, style);
    drawSun(*ctx, projector, style, s);
    drawVignette(*ctx, style, view);
    // The context is released before the pixel passes below, which change the target directly.
    ctx.reset();

    applyFilmGrain(target, style, s);
    applyOpacity(target, style.opacity);
    if (style.anaglyph != 0) applyAnaglyph(target, static_cast<Anaglyph>(style.anaglyph), s * style.anaglyphOffset);

    counts.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // Stats are written only when asked for, and only on success.
    if (stats) *stats = counts;
    return true;
}

}  // namespace ot
