/*
 * Draws the overlays a frame puts over the map: the states outline, the moving route marker, the
 * station names of a route and the sources line at the bottom. Station names pass through stages
 * in order. placeStationLabels measures each name beside its projected station. admitStationLabels
 * moves or drops each one against the shared label space, the route's dots and its line.
 * haloStationLabelsOnGround picks halos from the drawn ground, then drawStationLabels paints them.
 * Credits are composed by creditsText, measured by creditsBox and painted by drawCredits, which
 * reads the ground under that same box to choose light or dark letters.
 */
#include "instance/frame_overlays.hpp"

#include <ot/context.hpp>
#include <ot/dataset.hpp>
#include <ot/geometry2d.hpp>
#include <ot/image.hpp>
#include <ot/path.hpp>
#include <ot/projector.hpp>
#include <ot/road_router.hpp>
#include <ot/road_route_camera.hpp>
#include <ot/contrast.hpp>
#include <ot/label_space.hpp>
#include <ot/overlays.hpp>
#include <ot/layer_outlines.hpp>
#include <ot/text_ground.hpp>
#include <ot/view.hpp>

#include <algorithm>
#include <cmath>

namespace frame {

namespace {

// OpenStreetMap's attribution page and its page for reporting map errors.
constexpr const char* kCopyrightAddress = "www.openstreetmap.org/copyright";
constexpr const char* kFixAddress = "www.openstreetmap.org/fixthemap";

// Indexed by the Step value, so the names must stay in the enum's order.
constexpr const char* kStepNames[] = {
    "base map",     "states outline",  "regional map", "pointers",       "route line",  "marker placement",
    "station placement", "country labels", "world places", "regional labels", "regional places", "credits A",
    "station labels", "credits B",     "route marker", "navigation display", "information box", "pixel look",
    "scene opacity", "copy",           "timing line",
};
// Fails the build when a Step is added without a name, which keeps stepName from reading past the
// array.
static_assert(std::size(kStepNames) == static_cast<size_t>(Step::TimingLine) + 1);

// Keeps the low 24 bits as the colour and puts the alpha, capped at 255, in the top byte; for
// example alpha 300 gives 0xFF000000 | rgb.
uint32_t withAlpha(uint32_t rgb, uint32_t alpha) { return (std::min<uint32_t>(alpha, 255) << 24) | (rgb & 0xFFFFFFu); }

// Projects a point with its longitude moved next to the view's centre.
bool projectNear(const ot::Projector& projector, const ot::View& view, const ot::Point& point, double* x, double* y) {
    // Unwrapping keeps a point near the antimeridian from projecting a whole turn away from a view
    // centred on the other side.
    return projector.project(ot::Projector::unwrapLon(point.lon, view.lon), point.lat, x, y);
}

}  // namespace

// Assumes a valid Step; any value beyond TimingLine would index past the table.
const char* stepName(Step step) { return kStepNames[static_cast<size_t>(step)]; }

// Weak definitions, so a build that links its own strong ones replaces these empty bodies without
// a duplicate symbol.
__attribute__((weak)) void recordStep(Step) {}

__attribute__((weak)) void recordTakenSpace(const ot::LabelSpace&, const ot::View&, int) {}

// Truncation rather than rounding: 0.5 gives 127.5, stored as 127.
uint32_t packTruncated(const ot::Rgba& c) {
    auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0); };
    // NaN fails every comparison in clamp and would stay NaN: count it as 0.
    auto safe = [&](double v) { return v == v ? byte(v) : 0u; };
    return safe(c.a) << 24 | safe(c.r) << 16 | safe(c.g) << 8 | safe(c.b);
}

void drawStatesOutline(ot::Image& image, const ot::Dataset& states, const ot::View& view, double widthPx,
                       const ot::Rgba& colour) {
    // The outline drawing works in packed 0xAARRGGBB, so the colour is converted once here.
    ot::drawLayerOutlines(image, states, view, widthPx, packTruncated(colour));
}

// Returns a default Marker with placed false when either lookup fails, so callers check placed
// before drawing.
Marker placeMarker(const ot::RoadRouteResult& route, double progress, const ot::View& view, double s,
                   double markerSize) {
    Marker marker;
    ot::Point point;
    // Fails when the route has no position at this progress.
    if (!ot::roadRoutePosition(route, progress, &point)) return marker;
    const ot::Projector projector(view);
    // Fails when the point lies where the projector cannot show it, such as the far side of the
    // globe.
    if (!projectNear(projector, view, point, &marker.x, &marker.y)) return marker;
    marker.radius = markerRadius(s, markerSize);
    marker.placed = true;
    return marker;
}

double markerRadius(double s, double markerSize) { return 5.0 * s * markerSize; }

double markerHalfSide(double s, double markerSize) { return 5.0 * s + markerRadius(s, markerSize); }

// A NaN alpha counts as 0, so the marker is drawn fully transparent rather than with an undefined
// alpha.
void drawMarker(ot::Context& ctx, const Marker& marker, double s, const ot::Rgba& routeColour, double alpha) {
    const double a = std::clamp(alpha == alpha ? alpha : 0.0, 0.0, 1.0);
    const ot::Rgba halo{routeColour.r, routeColour.g, routeColour.b, 0.2 * a};
    const ot::Rgba ring{0xF0 / 255.0, 0xF7 / 255.0, 1.0, a};
    const ot::Rgba core{routeColour.r, routeColour.g, routeColour.b, a};
    // The largest disc goes first, so the ring and then the core are painted over it. The halo
    // reaches 5 s + m, which is the half side markerHalfSide reports.
    ctx.setFillStyle(ot::toBl(halo));
    ctx.fillCircle(marker.x, marker.y, 5.0 * s + marker.radius);
    ctx.setFillStyle(ot::toBl(ring));
    ctx.fillCircle(marker.x, marker.y, 2.0 * s + marker.radius);
    ctx.setFillStyle(ot::toBl(core));
    ctx.fillCircle(marker.x, marker.y, marker.radius);
}

std::vector<StationLabel> placeStationLabels(const ot::FontFace& face, const ot::RoadRouteResult& route,
                                             const std::vector<std::string>& names, const ot::View& view, double s,
                                             double placesOutline) {
    std::vector<StationLabel> labels;
    ot::Font font;
    // Without a font at 18 s, no station gets a label.
    if (!font.create(face, 18.0 * s)) return labels;
    const ot::Projector projector(view);
    // The margin around each name grows with the outline width but never falls below 6 s; outline
    // 4 gives max(3, 6) = 6 s, while outline 12 gives 7 s.
    const double grow = s * std::max(1.0 + 0.5 * placesOutline, 6.0);
    // Stations without a name, or names beyond the stations, are ignored.
    const size_t count = std::min(route.stations.size(), names.size());
    for (size_t i = 0; i < count; ++i) {
        double x = 0.0;
        double y = 0.0;
        if (!projectNear(projector, view, route.stations[i], &x, &y)) continue;
        ot::GlyphRun run;
        if (!font.shape(names[i], &run)) continue;
        ot::Path outline;
        // The run is outlined at the origin, so its bounds are offsets from the baseline start and
        // can be shifted onto the label position below.
        font.appendOutlines(run, 0.0, 0.0, &outline);
        const auto bounds = outline.boundingBox();
        if (!bounds) continue;
        StationLabel label;
        label.text = names[i];
        // The baseline starts 13 s right of and 13 s above the station.
        label.position = {x + 13.0 * s, y - 13.0 * s};
        label.anchor = {x, y};
        label.box = {label.position.x + bounds->x0 - grow, label.position.y + bounds->y0 - grow,
                     label.position.x + bounds->x1 + grow, label.position.y + bounds->y1 + grow};
        labels.push_back(std::move(label));
    }
    return labels;
}

StationSurroundings stationSurroundings(const ot::RoadRouteResult& route, const ot::View& view, double dotRadius) {
    StationSurroundings around;
    // The whole route is projected here, not only the stations, so names can be kept off every leg
    // of the line.
    around.line = ot::projectRoutePoints(route.points, ot::Projector(view));
    around.dotRadius = dotRadius;
    return around;
}

namespace {

// The line in runs of consecutive legs, each with the box around it grown by a pixel: a name's
// box is tested only against the legs of the runs it meets, which on any line but a scribble are
// few, and the grown box never leaves out a leg the exact test would find.
class LineRuns {
public:
    explicit LineRuns(const std::vector<ot::Vec2>& line) : line_(line) {
        // Run r holds legs first..end-1 with first = 1 + 32 r; a line of 70 points has 69 legs in
        // three runs of 32, 32 and 5. A line of fewer than two points has no runs.
        for (size_t first = 1; first < line.size(); first += kLegsPerRun) {
            const size_t end = std::min(line.size(), first + kLegsPerRun);
            ot::Box box{line[first - 1].x, line[first - 1].y, line[first - 1].x, line[first - 1].y};
            bool finite = true;
            // The box starts at the run's first point, the shared end of the previous run's last
            // leg, so a leg at a run boundary is inside its box.
            for (size_t i = first - 1; i < end; ++i) {
                finite = finite && std::isfinite(line[i].x) && std::isfinite(line[i].y);
                box = ot::unite(box, {line[i].x, line[i].y, line[i].x, line[i].y});
            }
            // A pixel, and more where far-off points make the exact test's rounding larger.
            const double far = std::max({std::fabs(box.x0), std::fabs(box.y0), std::fabs(box.x1), std::fabs(box.y1)});
            // A run whose farthest coordinate is 1e6 grows by 1.001 pixels.
            const double grow = 1.0 + 1e-9 * far;
            runs_.push_back(finite ? ot::Box{box.x0 - grow, box.y0 - grow, box.x1 + grow, box.y1 + grow} : ot::Box{});
        }
    }

    // Whether a leg of the line runs through the box. A run with a point that is not finite has no
    // usable box and is tested leg by leg.
    bool crosses(const ot::Box& box) const {
        for (size_t r = 0; r < runs_.size(); ++r) {
            if (ot::isUsableBox(runs_[r]) && !ot::touchesOrOverlaps(runs_[r], box)) continue;
            // Runs and legs share the numbering used when the runs were built, so run r is tested
            // against the same legs its box covers.
            const size_t first = 1 + r * kLegsPerRun;
            const size_t end = std::min(line_.size(), first + kLegsPerRun);
            for (size_t i = first; i < end; ++i) {
                const ot::Vec2 a = line_[i - 1];
                double t0 = 0.0;
                double t1 = 1.0;
                // Clips the leg from a to line_[i] against the box; any part remaining inside
                // means the line crosses it.
                if (ot::clipSegment(a, {line_[i].x - a.x, line_[i].y - a.y}, box, &t0, &t1)) return true;
            }
        }
        return false;
    }

private:
    static constexpr size_t kLegsPerRun = 32;
    const std::vector<ot::Vec2>& line_;
    std::vector<ot::Box> runs_;
};

}  // namespace

// Labels are admitted in list order, and each admitted one takes its space, so an earlier label
// wins over a later one.
void admitStationLabels(std::vector<StationLabel>* labels, ot::LabelSpace& space, const ot::View& view, double s,
                        const StationSurroundings& around) {
    const ot::Projector projector(view);
    std::vector<ot::Box> dots;
    // Every label's dot is listed, including those later dropped, so no name covers a station
    // whose own name did not fit.
    for (const StationLabel& label : *labels) {
        const double r = around.dotRadius;
        dots.push_back({label.anchor.x - r, label.anchor.y - r, label.anchor.x + r, label.anchor.y + r});
    }
    const LineRuns lineRuns(around.line);
    std::vector<StationLabel> kept;
    for (size_t i = 0; i < labels->size(); ++i) {
        StationLabel& label = (*labels)[i];
        // A station off the frame keeps its name off it too.
        if (!(label.anchor.x >= 0 && label.anchor.x <= view.width && label.anchor.y >= 0 &&
              label.anchor.y <= view.height))
            continue;
        const ot::Box& b = label.box;
        // Clear of its own dot.
        const double gap = std::max(7.0 * s, around.dotRadius + 2.0 * s);
        const double x = label.anchor.x;
        const double y = label.anchor.y;
        const double w = b.x1 - b.x0;
        // Where the name may stand, in order: where it was put, then around its station.
        const ot::Vec2 moves[] = {
            {0.0, 0.0},
            {0.0, y + gap - b.y0},
            {x - gap - b.x1, 0.0},
            {x - gap - b.x1, y + gap - b.y0},
            {x - w / 2 - b.x0, y - gap - b.y1},
            {x - w / 2 - b.x0, y + gap - b.y0},
        };
        auto fits = [&](const ot::Box& box, bool clearOfLine) {
            if (box.x0 < 0 || box.y0 < 0 || box.x1 > view.width || box.y1 > view.height) return false;
            if (!space.isFree(box) || !ot::insideGlobe(projector, box)) return false;
            // The label's own dot is skipped, since its name is placed beside it.
            for (size_t j = 0; j < dots.size(); ++j)
                if (j != i && ot::overlaps(box, dots[j])) return false;
            return !clearOfLine || !lineRuns.crosses(box);
        };
        bool placed = false;
        // The first pass takes only places clear of the line. The second allows crossing it, and
        // is used only when no place in the first pass fits.
        for (bool clearOfLine : {true, false}) {
            for (const ot::Vec2& move : moves) {
                const ot::Box box = ot::shifted(b, move);
                // Once a place is found, the remaining moves and the second pass are skipped, so
                // the first fitting place in order is the one kept.
                if (placed || !fits(box, clearOfLine)) continue;
                label.position = {label.position.x + move.x, label.position.y + move.y};
                label.box = box;
                placed = true;
            }
        }
        if (!placed) continue;
        // Taking the box here makes later labels keep off this one.
        space.take(label.box, ot::TakenKind::Text, label.text, label.anchor);
        kept.push_back(std::move(label));
    }
    *labels = std::move(kept);
}

void haloStationLabelsOnGround(std::vector<StationLabel>* labels, const ot::Image& ground, const ot::Rgba& textColour,
                               double outline, double s) {
    // Outlined labels get their backing from drawStationLabels, so no ground halo is chosen for
    // them.
    if (outline > 0) return;
    for (StationLabel& label : *labels) {
        const ot::GroundHalo halo = ot::groundToneHalo(ground, label.box, textColour);
        if (!halo.needed) continue;
        label.halo = halo.colour;
        // Only labels whose ground needs a halo get a non-zero width; the others keep 0, which
        // drawStationLabels reads as no halo.
        label.haloWidth = ot::groundHaloWidth(s);
    }
}

void drawStationLabels(ot::Context& ctx, const ot::FontFace& face, const std::vector<StationLabel>& labels, double s,
                       const ot::Rgba& textColour, double outline, const ot::Rgba& outlineColour) {
    ot::Font font;
    if (!font.create(face, 18.0 * s)) return;
    for (const StationLabel& label : labels) {
        // The stroke is drawn before the fill, so the text's fill lies on top of its outline or
        // halo. An invisible text gets neither.
        if (outline > 0 && textColour.a > 0) {
            ctx.setStrokeWidth(s * outline);
            // The outline must stand out from the text whatever the look's colours.
            const ot::Rgba halo = ot::readableBacking(textColour, outlineColour);
            // The outline's alpha is scaled by the text's, so a fading label fades its outline
            // with it.
            ctx.setStrokeStyle(ot::toBl(ot::Rgba{halo.r, halo.g, halo.b, textColour.a * halo.a}));
            ctx.strokeText(label.position.x, label.position.y, font, label.text);
        } else if (label.haloWidth > 0 && textColour.a > 0) {
            ctx.setStrokeWidth(label.haloWidth);
            ctx.setStrokeStyle(label.halo);
            ctx.strokeText(label.position.x, label.position.y, font, label.text);
        }
        ctx.setFillStyle(ot::toBl(textColour));
        ctx.fillText(label.position.x, label.position.y, font, label.text);
    }
}

std::string creditsText(Credits line, const CreditSources& sources) {
    const bool route = line == Credits::Route;
    // A loaded regional map without its own credits counts as imported data whose sources must be
    // named.
    const bool importedMap = sources.region && sources.regionCredits.empty();
    const bool importedRoute = route && sources.routeCredits.empty();
    // The own lines first, the same one once.
    std::string text = sources.region ? sources.regionCredits : "";
    // When the route's credits equal the map's, they are written once.
    if (route && !sources.routeCredits.empty() && sources.routeCredits != text)
        text += (text.empty() ? "" : " · ") + sources.routeCredits;
    // With no region loaded and line A, both flags are false and the text is empty.
    if (!importedMap && !importedRoute) return text;
    if (!text.empty()) text += " · ";
    // Tile maps name their tile sources; other imported data names only the base data's
    // contributors.
    text += importedMap && sources.tileMap ? "OpenFreeMap · © OpenMapTiles · © OpenStreetMap · "
                                           : "© OpenStreetMap-Mitwirkende · ";
    if (importedRoute) text += "Route: OSRM · ";
    text += kCopyrightAddress;
    if (importedRoute) {
        text += " · ";
        text += kFixAddress;
    }
    return text;
}

ot::Box creditsBox(const ot::FontFace& face, Credits line, const CreditSources& sources, double s, int height) {
    ot::Font font;
    const double x = 16.0 * s;
    const double y = height - 16.0 * s;
    const double halo = 1.5 * s;
    double advance = 0.0;
    // Without a font, the advance stays 0 and the box covers only the halo margins at the line's
    // start.
    if (font.create(face, 13.0 * s)) advance = font.advance(creditsText(line, sources));
    // Cap height above the baseline and the descenders below it stay within the font size.
    return {x - halo, y - 13.0 * s - halo, x + advance + halo, y + 4.0 * s + halo};
}

void drawCredits(ot::Context& ctx, const ot::FontFace& face, Credits line, const CreditSources& sources, double s,
                 int height, double mapOpacity, const ot::Image& ground) {
    ot::Font font;
    if (!font.create(face, 13.0 * s)) return;
    uint32_t haloAlpha = 220;
    uint32_t fillAlpha = 255;
    // Line A follows the regional map's opacity; with an opacity of 0.5, the fill alpha is 127 and
    // the halo alpha is 127 × 220 / 255 = 109.
    if (line == Credits::RegionalMap) {
        const double opacity = mapOpacity == mapOpacity ? std::clamp(mapOpacity, 0.0, 1.0) : 0.0;
        fillAlpha = static_cast<uint32_t>(opacity * 255.0);
        haloAlpha = fillAlpha * 220 / 255;
    }
    // Light letters with a dark halo; on a light map dark letters with a light one, since at small
    // sizes the halo blends into the thin letters and only their own tone reads against the map.
    const ot::PlainGround plain = ot::plainGround(ground, creditsBox(face, line, sources, s, height));
    const bool lightMap =
        plain.found && ot::contrastRatio(ot::Rgba{0xEB / 255.0, 0xF0 / 255.0, 0xF5 / 255.0, 1}, plain.colour) <
                           ot::kMinTextContrast;
    const std::string text = creditsText(line, sources);
    const double x = 16.0 * s;
    const double y = height - 16.0 * s;
    ctx.setStrokeWidth(3.0 * s);
    ctx.setStrokeStyle(withAlpha(lightMap ? 0xF5F7FAu : 0x000000u, haloAlpha));
    ctx.strokeText(x, y, font, text);
    ctx.setFillStyle(withAlpha(lightMap ? 0x1B2026u : 0xEBF0F5u, fillAlpha));
    ctx.fillText(x, y, font, text);
}

}  // namespace frame
