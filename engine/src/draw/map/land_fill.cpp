/*
 * Fills the land in the look that landStyle picks. drawLand dispatches on that style. Dots and
 * night lights render the whole land into a scratch mask and sample it. Shaded groups countries
 * into one path per tone. Mesh strokes spokes from each country's label point. Raised fills a
 * darkened, shifted copy under the plain land. Any other value, including 0, fills the plain land
 * with one colour or a vertical gradient. fillTogether lets every tone go through one
 * fillAdjoining call.
 */
#include <algorithm>
#include <vector>

#include "draw/map/colouring.hpp"
#include "draw/frame_steps.hpp"
#include "draw/map/ring_path.hpp"
#include "gfx/scratch_image.hpp"
#include "ot/context.hpp"
#include "ot/gradient.hpp"
#include "ot/image.hpp"
#include "ot/land_styles.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/rgba.hpp"
#include "ot/style.hpp"

namespace ot {

namespace {

// Land style codes matched against style.landStyle.
constexpr int32_t kShaded = 1;
constexpr int32_t kDots = 2;
constexpr int32_t kNightLights = 3;
constexpr int32_t kMesh = 4;
constexpr int32_t kRaised = 5;
constexpr double kMeshWidthAt1080 = 0.9;

Rgba scaledRgb(const Rgba& c, double f) {
    return Rgba{std::clamp(c.r * f, 0.0, 1.0), std::clamp(c.g * f, 0.0, 1.0), std::clamp(c.b * f, 0.0, 1.0), c.a};
}

// Every record not highlighted gets its own tone; this second path build is not counted.
// Countries of the same tone are filled together.
void drawShaded(Context& ctx, const Dataset& land, const Projector& projector, const MapStyle& style,
                const CountrySelection& selection, std::vector<Point>* scratch) {
    // Category attributes all share the range 0 to 1; numeric ones span the dataset's log range.
    const ShadeBy by = static_cast<ShadeBy>(style.shadeBy);
    const ShadeRange range = shadeRangeFor(land, by);
    const double contrast = std::clamp(style.shadeContrast, 0.0, 1.0);
    std::vector<char> highlighted(land.records.size(), 0);
    // Highlighted records are skipped here and take no tone.
    for (int i : selection.highlights) highlighted[static_cast<size_t>(i)] = 1;
    std::vector<ColourFill> fills;
    for (size_t i = 0; i < land.records.size(); ++i) {
        if (highlighted[i]) continue;
        const double v = shadeValue(land, land.records[i], by, range);
        // The colour is scaled by 1 + contrast × (2v − 1). With contrast 0.5, v = 0 gives a factor
        // of 0.5 and v = 1 gives 1.5; each channel is clamped to [0, 1].
        const uint32_t tone = toBl(scaledRgb(style.landColour, 1.0 + contrast * (2.0 * v - 1.0)));
        // fillOfColour groups records by tone, so countries with equal tones end up in one path.
        appendCountry(fillOfColour(&fills, tone), land, land.records[i], projector, scratch, nullptr);
    }
    fillTogether(ctx, fills, nullptr, 0);
}

}  // namespace

// The optional first path goes ahead of the fills; empty paths are dropped from both lists
// together, so each path stays paired with its colour.
void fillTogether(Context& ctx, const std::vector<ColourFill>& fills, const Path* first, uint32_t firstArgb) {
    std::vector<const Path*> paths;
    std::vector<uint32_t> colours;
    if (first && !first->isEmpty()) {
        paths.push_back(first);
        colours.push_back(firstArgb);
    }
    for (const ColourFill& f : fills) {
        if (f.path.isEmpty()) continue;
        paths.push_back(&f.path);
        colours.push_back(f.argb);
    }
    ctx.fillAdjoining(paths, colours);
}

bool landIsOneColour(const MapStyle& style) {
    // Styles 1 to 5 have a look of their own; otherwise only a gradient rules out a single colour.
    const bool ownLook = style.landStyle >= kShaded && style.landStyle <= kRaised;
    return !ownLook && !style.landGradient;
}

// These three styles read paths.whole, not paths.plain.
bool landStyleNeedsWhole(const MapStyle& style) {
    return style.landStyle == kDots || style.landStyle == kNightLights || style.landStyle == kRaised;
}

void drawLand(Context& ctx, const LandPaths& paths, const Dataset& land, const Projector& projector,
              const MapStyle& style, const CountrySelection& selection, std::vector<Point>* scratch) {
    const View& view = projector.view;
    const double s = view.height / 1080.0;
    switch (style.landStyle) {
        case kDots:
        case kNightLights: {
            ScratchImage lease(ctx.targetWidth(), ctx.targetHeight());
            // Without a scratch image, nothing is drawn for these styles.
            if (lease.isEmpty()) return;
            Image& mask = lease.image();
            {
                Context mc(mask);
                mc.fillPath(*paths.whole, 0xFFFFFFFFu);
            }
            if (style.landStyle == kDots) {
                drawDotPattern(ctx, mask, view, s * style.dotSpacing, s * style.dotSize, style.landColour);
            } else {
                drawNightLights(ctx, mask, view, style.lightsPerCountry, s * style.dotSize, style.lightColour);
            }
            return;
        }
        case kShaded:
            drawShaded(ctx, land, projector, style, selection, scratch);
            return;
        case kMesh: {
            Path mesh;
            for (const CountryRecord& record : land.records)
                appendTriangulation(&mesh, land, record, projector, style.meshDensity, scratch);
            if (mesh.isEmpty()) return;
            // Spokes and links cross everywhere near the label points.
            mesh.setStrokeCoverageByFigure(true);
            ctx.setStrokeWidth(s * kMeshWidthAt1080);
            ctx.setStrokeStyle(style.landColour);
            ctx.strokePath(mesh);
            return;
        }
        case kRaised: {
            // wall scales the land colour for the side wall; 0 makes it black.
            const double wall = std::clamp(style.sidewallBrightness, 0.0, 1.0);
            const double depth = s * style.extrudeHeight;
            if (!paths.whole->isEmpty() && depth > 0.0) {
                // save and restore undo the shift and the wall fill before the top is drawn.
                ctx.save();
                // Shifting down by depth leaves a strip of wall showing below the land drawn after
                // it.
                ctx.translate(0.0, depth);
                ctx.setFillStyle(scaledRgb(style.landColour, wall));
                ctx.fillPath(*paths.whole);
                ctx.restore();
            }
            if (!paths.plain->isEmpty()) {
                ctx.setFillStyle(style.landColour);
                ctx.fillPath(*paths.plain);
            }
            return;
        }
        default:
            break;
    }
    // Reached only for style codes outside 1 to 5.
    if (paths.plain->isEmpty()) return;
    if (style.landGradient) {
        // The gradient runs from landColour at the top of the view to landColour2 at the bottom.
        Gradient g = Gradient::linear(0, 0, 0, view.height);
        g.addStop(0.0, toBl(style.landColour));
        g.addStop(1.0, toBl(style.landColour2));
        ctx.setFillStyle(g);
    } else {
        ctx.setFillStyle(style.landColour);
    }
    ctx.fillPath(*paths.plain);
}

}  // namespace ot
