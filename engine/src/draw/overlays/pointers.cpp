/*
 * Marks the places and countries named in the pointer list on the map. drawPointers gets the
 * resolved list from a ListCache and handles each item by style: a pin, pulse rings or a place dot
 * is drawn directly, and a country's projected outline is added to one shared path. Place dots are
 * also added to that path. After the loop the shared path gets an optional glow and one fill or
 * outline stroke. pinScale, pinOutline and pulseRings supply the pin geometry and ring timing, and
 * the number of items shown is reported through drawn.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "draw/overlays/byte_colour.hpp"
#include "draw/effects/glow.hpp"
#include "draw/overlays/pointer_shapes.hpp"
#include "core/list_cache.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/lookup.hpp"
#include "ot/name_list.hpp"
#include "ot/overlays.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"

namespace ot {

namespace {

// pointerStyle values; any other style marks places with dots and countries with filled shapes.
constexpr int32_t kStyleOutline = 1;
constexpr int32_t kStylePulse = 2;
constexpr int32_t kStylePin = 3;
constexpr int kMaxPinGlowRadius = 256;
// Blurring is bounded by the frame in any case; this only keeps the radius a sane integer.
constexpr double kMaxShapeGlowRadius = 32767.0;
constexpr double kMaxGlowGain = 4.0;

// The glow radius size·s rounded, clamped while still a double so that no size overflows the int.
int glowRadius(double sizeTimesS, double maxRadius) {
    // Rounds half up through trunc(x + 0.5), so 2.4 × 1.5 = 3.6 gives 4; negative and NaN sizes
    // give 0.
    const double r = std::trunc(sizeTimesS + 0.5);
    if (!(r >= 0.0)) return 0;
    return static_cast<int>(std::min(r, maxRadius));
}

void drawPin(Context& ctx, const PointerStyleSet& style, const Image& target, double x, double y, double s) {
    // a is the pointer colour's alpha in 0..1, and it scales the shadow and both outline strokes
    // so they fade with the pin.
    const double k = pinScale(s, style.pointerDotSize);
    const double a = std::clamp(style.pointerColour.a, 0.0, 1.0);
    const Path pin = pinOutline(x, y, k);

    ctx.save();
    ctx.setCompOp(CompOp::SrcOver);
    Path shadow;
    shadow.addEllipse(x, y + 1.5 * k, 8.0 * k, 2.4 * k);
    ctx.fillPath(shadow, byteColour(0, 0, 0, 0.3 * a));
    if (style.pointerGlow && style.pointerGlowSize > 0.0 && style.pointerGlowGain > 0.0) {
        // Kept between 1 and 256 pixels, so an enabled pin glow with positive size and gain always
        // draws; the gain is capped at 4.
        const int r = std::max(glowRadius(style.pointerGlowSize * s, kMaxPinGlowRadius), 1);
        drawGlowAround(ctx, pin, style.pointerColour, r, std::min(style.pointerGlowGain, kMaxGlowGain), 0.0,
                       3 * r + 4, target.width(), target.height());
    }
    // Stroked wide and dark, then narrow and light, then filled. The fill covers the inner half of
    // both strokes, which leaves a light rim inside a dark edge.
    ctx.setStrokeJoin(StrokeJoin::Round);
    ctx.setStrokeWidth(3.8 * k);
    ctx.strokePath(pin, byteColour(3, 6, 11, 0.9 * a));
    ctx.setStrokeWidth(1.5 * k);
    ctx.strokePath(pin, byteColour(240, 247, 255, a));
    ctx.fillPath(pin, toBl(style.pointerColour));
    ctx.setFillStyle(byteColour(245, 251, 255, a));
    // The light dot sits at the centre of the head's round part, 25k above the tip.
    ctx.fillCircle(x, y - 25.0 * k, 3.7 * k);
    ctx.restore();
}

void drawRings(Context& ctx, const PointerStyleSet& style, double x, double y, double s) {
    ctx.setStrokeWidth(style.pointerWidth * s);
    for (const PulseRing& ring : pulseRings(style, s)) {
        // Rings too small or too faint to see are skipped.
        if (ring.radius < 0.5 || ring.alpha <= 0.004) continue;
        Rgba colour = style.pointerColour;
        colour.a = ring.alpha;
        Path circle;
        circle.addCircle(x, y, ring.radius);
        ctx.strokePath(circle, toBl(colour));
    }
}

// The country's rings as closed figures, far-side points pinned to the globe's rim.
bool appendCountryShape(Path* shared, const Dataset& set, const CountryRecord& record, const Projector& projector,
                        const View& view, std::vector<Point>* scratch) {
    Path shape;
    bool any = false;
    // The end index is computed in 64 bits, and the loop also stops at the dataset's ring count.
    const uint64_t end = static_cast<uint64_t>(record.firstRing) + record.ringCount;
    for (uint64_t i = record.firstRing; i < end && i < set.rings.size(); ++i) {
        set.decodeRing(set.rings[static_cast<size_t>(i)], scratch);
        // Rings with fewer than three points enclose nothing and are skipped.
        if (scratch->size() < 3) continue;
        double lon = view.lon;
        for (size_t j = 0; j < scratch->size(); ++j) {
            // Each point is unwrapped against the one before it, and the first against the view's
            // centre longitude.
            lon = Projector::unwrapLon((*scratch)[j].lon, lon);
            double x = 0.0, y = 0.0;
            projector.projectClamped(lon, (*scratch)[j].lat, &x, &y);
            if (j == 0) shape.moveTo(x, y);
            else shape.lineTo(x, y);
        }
        shape.close();
        any = true;
    }
    // Only a non-empty shape is added, and the result tells drawPointers whether to count the
    // item.
    if (!any || shape.isEmpty()) return false;
    shared->addPath(shape);
    return true;
}

void drawSharedGlow(Context& ctx, const PointerStyleSet& style, const Image& target, const Path& shared, double s) {
    // Radius is capped at kMaxShapeGlowRadius, and a size that rounds below one pixel draws no
    // glow; the outline style passes its stroke width and filled shapes pass 0.
    const int r = glowRadius(style.pointerGlowSize * s, kMaxShapeGlowRadius);
    if (r < 1) return;
    const double stroke = style.pointerStyle == kStyleOutline ? style.pointerWidth * s : 0.0;
    drawGlowAround(ctx, shared, style.pointerColour, r, style.pointerGlowGain, stroke, 3 * r + 4, target.width(),
                   target.height());
}

// The items the pointer list names, in its order. An item named twice (the same name again, or
// its code beside its name) is marked once: copies would pile up in the shared path, and filling
// stacked copies grows with their square.
std::vector<ResolvedName> resolvePointerList(const Dataset& land, const Dataset* places, const Dataset* regionalPlaces,
                                             const std::string& text, bool preferRegional) {
    std::vector<ResolvedName> items;
    // Keyed by dataset and record index, so one record reached under two names counts once, while
    // equal indices in different datasets stay distinct.
    std::set<std::pair<const Dataset*, int>> marked;
    for (const std::string& name : boundedNameList(text, Repeats::merged).names) {
        // Counts every lookup in a shared atomic counter; relaxed ordering only makes the
        // increment atomic and orders no other memory.
        listNamesLookedUp().fetch_add(1, std::memory_order_relaxed);
        const ResolvedName found = resolveName(land, places, name, regionalPlaces, preferRegional);
        // Names that resolve to nothing are dropped, and insert().second is false for an item
        // already marked.
        if (found.index >= 0 && found.dataset != nullptr && marked.insert({found.dataset, found.index}).second)
            items.push_back(found);
    }
    return items;
}

ListCache<std::vector<ResolvedName>> pointerListCache;

std::shared_ptr<const std::vector<ResolvedName>> markedItems(const Dataset& land, const Dataset* places,
                                                             const Dataset* regionalPlaces,
                                                             const PointerStyleSet& style) {
    const bool pin = style.pointerStyle == kStylePin;
    // The pin flag is part of the key because it is also passed as preferRegional, which can
    // change what a name resolves to.
    return pointerListCache.get(placeListKey(style.pointerCountries, land, places, regionalPlaces, pin ? 1 : 0), [&] {
        return resolvePointerList(land, places, regionalPlaces, style.pointerCountries, pin);
    });
}

}  // namespace

// With s = 1, a dot size of 28 gives k = 2, and a dot size of 1 is held at 0.25.
double pinScale(double s, double dotSize) { return s * std::clamp(dotSize / 14.0, 0.25, 5.0); }

// Four cubic segments run from the tip up the left side to the head's widest point at 25k, over
// the top at 36k, down the right side and back. 6.075 is 11 × 0.5523, the usual factor for
// approximating a quarter circle with one cubic, so the head is close to round.
Path pinOutline(double x, double y, double k) {
    Path pin;
    pin.moveTo(x, y);
    pin.cubicTo(x - 3 * k, y - 8 * k, x - 11 * k, y - 14 * k, x - 11 * k, y - 25 * k);
    pin.cubicTo(x - 11 * k, y - 31.075 * k, x - 6.075 * k, y - 36 * k, x, y - 36 * k);
    pin.cubicTo(x + 6.075 * k, y - 36 * k, x + 11 * k, y - 31.075 * k, x + 11 * k, y - 25 * k);
    pin.cubicTo(x + 11 * k, y - 14 * k, x + 3 * k, y - 8 * k, x, y);
    pin.close();
    return pin;
}

std::vector<PulseRing> pulseRings(const PointerStyleSet& style, double s) {
    // Ring count is clamped to 1..8, and ring i is offset by i/n of a cycle. With n = 2 and
    // time·speed = 1.3 the phases are 0.3 and 0.8. Radius grows linearly with phase, and alpha
    // falls as (1 - phase)², which is 0.04 of the colour's alpha at 0.8.
    const int n = std::clamp(style.pointerRings, 1, 8);
    std::vector<PulseRing> rings;
    rings.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double v = style.time * style.pointerSpeed + static_cast<double>(i) / n;
        PulseRing ring;
        ring.phase = v - std::floor(v);
        ring.radius = s * style.pointerRadius * ring.phase;
        ring.alpha = style.pointerColour.a * (1.0 - ring.phase) * (1.0 - ring.phase);
        rings.push_back(ring);
    }
    return rings;
}

void drawPointers(Context& ctx, const Dataset& land, const Projector& projector, const View& view,
                  const PointerStyleSet& style, const Image& target, int* drawn, const Dataset* places,
                  const Dataset* regionalPlaces) {
    // Zeroed first so every early return reports 0.
    if (drawn) *drawn = 0;
    if (!style.pointerShow || style.pointerCountries.empty()) return;
    const auto items = markedItems(land, places, regionalPlaces, style);
    if (items->empty()) return;

    // Scale relative to a 1080-line frame height.
    const double s = view.height / 1080.0;
    const bool outline = style.pointerStyle == kStyleOutline;
    Path shared;
    std::vector<Point> scratch;
    int count = 0;
    for (const ResolvedName& found : *items) {
        const CountryRecord& record = found.dataset->records[static_cast<size_t>(found.index)];
        double x = 0.0, y = 0.0;
        if (style.pointerStyle == kStylePin) {
            // Pins use the label longitude unwrapped against the view centre; an item whose point
            // does not project is skipped and not counted.
            if (!projector.project(Projector::unwrapLon(record.labelLon, view.lon), record.labelLat, &x, &y)) continue;
            drawPin(ctx, style, target, x, y, s);
            ++count;
        } else if (style.pointerStyle == kStylePulse || found.isPlace) {
            // Rings and dots sit on the stored longitude, unlike pins.
            if (!projector.project(record.labelLon, record.labelLat, &x, &y)) continue;
            // In any style except pulse, a place gets a dot of diameter pointerDotSize·s, stroked
            // for outline and filled otherwise, and the dot also joins the shared path.
            if (found.isPlace && style.pointerStyle != kStylePulse) {
                Path dot;
                dot.addCircle(x, y, s * style.pointerDotSize * 0.5);
                if (outline) {
                    ctx.setStrokeWidth(style.pointerWidth * s);
                    ctx.strokePath(dot, toBl(style.pointerColour));
                } else {
                    ctx.fillPath(dot, toBl(style.pointerColour));
                }
                shared.addPath(dot);
            } else {
                drawRings(ctx, style, x, y, s);
            }
            ++count;
        } else if (appendCountryShape(&shared, *found.dataset, record, projector, view, &scratch)) {
            ++count;
        }
    }

    // The glow goes first, so the shared fill or stroke is painted over it in a single call.
    if (!shared.isEmpty()) {
        if (style.pointerGlow) drawSharedGlow(ctx, style, target, shared, s);
        if (outline) {
            ctx.setStrokeWidth(style.pointerWidth * s);
            ctx.strokePath(shared, toBl(style.pointerColour));
        } else {
            ctx.fillPath(shared, toBl(style.pointerColour));
        }
    }
    if (drawn) *drawn = count;
}

}  // namespace ot
