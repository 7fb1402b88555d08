/*
 * Finds the country under a screen point and draws a card about it in a corner of the frame. The
 * hit test first sets aside records whose projected bounding box is far from the point, then
 * counts each closed ring the point lies in, with holes subtracting. The card layout sizes a title
 * and label/value rows from font metrics and the view height, shrinks them to fit the frame and
 * picks a corner that clears the given panels. infoBoxArea and drawInfoBox run the same layout, so
 * for the same inputs the reported area is where the card is drawn; infoBoxHalos picks text halos
 * against the ground seen through the card.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw/overlays/info_box_text.hpp"
#include "ot/context.hpp"
#include "ot/font.hpp"
#include "ot/overlays.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"
#include "ot/contrast.hpp"
#include "ot/text_ground.hpp"

namespace ot {

namespace {

// Slack in pixels added on each side of a record's projected box before the point is ruled out.
constexpr double kHitTolerancePx = 4.0;

// Boxes this wide run across the antimeridian (or nearly round the world); their projected
// corners say nothing about where the shape lies.
bool spansAntimeridian(const CountryRecord& r) {
    const double minLon = r.minLon;
    const double maxLon = r.maxLon;
    // The negated test also counts a NaN width as spanning. For example, a box from 170 to 190
    // degrees has maxLon above 180.
    return !(maxLon - minLon <= 180.0) || minLon < -180.0 || maxLon > 180.0;
}

// Whether the projected corners of the record's box, with the tolerance, may hold the pixel.
bool boxMayHold(const CountryRecord& r, const Projector& projector, const View& view, double x, double y) {
    const double lons[2] = {r.minLon, r.maxLon};
    const double lats[2] = {r.minLat, r.maxLat};
    bool any = false;
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    for (double lon : lons) {
        for (double lat : lats) {
            double px = 0.0, py = 0.0;
            // Corners are unwrapped towards the view's longitude; hidden corners add nothing, and
            // with all four hidden the record is ruled out here.
            if (!projector.project(Projector::unwrapLon(lon, view.lon), lat, &px, &py)) continue;
            if (!any) {
                left = right = px;
                top = bottom = py;
                any = true;
            }
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
    }
    return any && x >= left - kHitTolerancePx && x <= right + kHitTolerancePx && y >= top - kHitTolerancePx &&
           y <= bottom + kHitTolerancePx;
}

// Even-odd test of the pixel against one projected ring; false when part of the ring is hidden.
bool ringHolds(const std::vector<Point>& ring, const Projector& projector, const View& view, double x, double y,
               std::vector<Vec2>* screen) {
    screen->clear();
    double lon = view.lon;
    for (const Point& p : ring) {
        // Each point is unwrapped against the one before, so a ring crossing the antimeridian
        // stays in one piece on the screen.
        lon = Projector::unwrapLon(p.lon, lon);
        double px = 0.0, py = 0.0;
        if (!projector.project(lon, p.lat, &px, &py)) return false;
        screen->push_back({px, py});
    }
    bool inside = false;
    const size_t n = screen->size();
    // Callers pass at least three points, so j starts on the closing edge from the last point to
    // the first.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2& a = (*screen)[i];
        const Vec2& b = (*screen)[j];
        // An edge counts when it straddles the pixel's row and crosses that row to the right of x;
        // the strict and non-strict tests count a shared vertex once.
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y + 1e-18)) inside = !inside;
    }
    return inside;
}

// The wider of a text's advance and its ink's right edge; 0 when it cannot be shaped.
double textWidth(const Font& font, const std::string& text) {
    GlyphRun run;
    if (!font.shape(text, &run)) return 0.0;
    const TextMetrics m = font.metrics(run);
    const double w = std::max(m.advance, m.boundingBox.x1);
    // A non-finite width counts as 0.
    return std::isfinite(w) ? w : 0.0;
}

}  // namespace

int32_t countryAtScreenPoint(const Dataset& countries, const Projector& projector, const View& view, double x,
                             double y) {
    std::vector<Point> ring;
    std::vector<Vec2> screen;
    const int32_t count = static_cast<int32_t>(countries.records.size());
    for (int32_t index = 0; index < count; ++index) {
        const CountryRecord& r = countries.records[static_cast<size_t>(index)];
        // Boxes that span the antimeridian skip the box test and always go to the ring test.
        if (!spansAntimeridian(r) && !boxMayHold(r, projector, view, x, y)) continue;
        // A record decides over all its rings at once, so that its holes (an enclave) count.
        int cover = 0;
        // Widened to 64 bits so the sum cannot overflow; the loop also stops at the end of the
        // ring table.
        const uint64_t end = static_cast<uint64_t>(r.firstRing) + r.ringCount;
        for (uint64_t i = r.firstRing; i < end && i < countries.rings.size(); ++i) {
            const RingRecord& rr = countries.rings[static_cast<size_t>(i)];
            if (rr.flags & kRingOpen) continue;
            countries.decodeRing(rr, &ring);
            if (ring.size() < 3) continue;
            // Inside a country's outer ring and also inside its hole, the sum is 0, so the search
            // goes on to later records, such as the enclave itself.
            if (ringHolds(ring, projector, view, x, y, &screen)) cover += (rr.flags & kRingHole) ? -1 : 1;
        }
        // The first record in dataset order that covers the point wins.
        if (cover > 0) return index;
    }
    return -1;
}

namespace {

// The measured card of one frame: sizes, the fonts at those sizes and where it goes.
struct InfoCard {
    std::string title;
    std::vector<InfoRow> rows;
    Font titleFont;
    Font rowFont;
    // Scale factor for every size on the card; x and y are its top left corner.
    double b = 0.0;
    double pad = 0.0;
    double line = 0.0;
    double column = 0.0;
    double width = 0.0;
    double height = 0.0;
    double x = 0.0;
    double y = 0.0;
};

bool touchesAny(const Box& box, const std::vector<Box>& panels) {
    return std::any_of(panels.begin(), panels.end(), [&](const Box& p) {
        return box.x0 <= p.x1 && p.x0 <= box.x1 && box.y0 <= p.y1 && p.y0 <= box.y1;
    });
}

// The card's place: its own corner; stacked below (top corners) or above (bottom corners) the
// panels already in that corner; or the same in the next corners in turn. False when none has room.
bool chooseCorner(InfoCard& c, int position, double W, double H, const std::vector<Box>& panels) {
    // Positions outside 0 to 3 start at 0. Corner 0 is top left, 1 top right, 2 bottom left and 3
    // bottom right.
    const int first = position >= 0 && position <= 3 ? position : 0;
    for (int k = 0; k < 4; ++k) {
        const int corner = (first + k) % 4;
        const bool right = corner == 1 || corner == 3;
        const bool bottom = corner == 2 || corner == 3;
        const double x = right ? W - c.width - c.pad : c.pad;
        double y = bottom ? H - c.height - c.pad : c.pad;
        Box box{x, y, x + c.width, y + c.height};
        // Stack past each panel the card lands on, until it lands on none.
        for (size_t round = 0; round <= panels.size() && touchesAny(box, panels); ++round) {
            for (const Box& p : panels) {
                if (!(box.x0 <= p.x1 && p.x0 <= box.x1 && box.y0 <= p.y1 && p.y0 <= box.y1)) continue;
                // A bottom card moves up above the panel and a top card down below it, with half a
                // padding between them.
                y = bottom ? std::min(y, p.y0 - c.pad / 2 - c.height) : std::max(y, p.y1 + c.pad / 2);
            }
            box = {x, y, x + c.width, y + c.height};
        }
        // A corner is refused when the stacked card would come within half a padding of the
        // frame's top or bottom, or still touches a panel.
        if (y < c.pad / 2 || y + c.height > H - c.pad / 2 || touchesAny(box, panels)) continue;
        c.x = x;
        c.y = y;
        return true;
    }
    return false;
}

bool layoutInfoCard(const Dataset& countries, const Projector& projector, const View& view, const InfoBoxStyle& style,
                    const FontFace& face, const std::vector<Box>& panels, InfoCard* card) {
    if (!style.infoShow || face.isEmpty()) return false;
    // With no country named, the card shows the country under the view's centre.
    const int32_t index = style.infoCountry.empty()
                              ? countryAtScreenPoint(countries, projector, view, view.width / 2.0, view.height / 2.0)
                              : countries.findCountry(style.infoCountry, nullptr, false);
    if (index < 0 || static_cast<size_t>(index) >= countries.records.size()) return false;
    const CountryRecord& record = countries.records[static_cast<size_t>(index)];
    InfoCard& c = *card;

    // Sizes follow the frame height against 1080: infoSize 1 on a 2160 pixel frame gives b of 2
    // and a title font of 60.
    c.b = style.infoSize * view.height / 1080.0;
    c.rows = infoRows(countries, record, style.infoFields, style.infoCompact);
    if (!c.titleFont.create(face, 30.0 * c.b) || !c.rowFont.create(face, 17.0 * c.b)) return false;
    const char* local = countries.str(record.localName);
    // The local name is used when it is not empty.
    c.title = local[0] != '\0' ? local : countries.str(record.name);

    double labelWidth = 0.0;
    double valueWidth = 0.0;
    for (const InfoRow& row : c.rows) {
        labelWidth = std::max(labelWidth, textWidth(c.rowFont, row.label));
        valueWidth = std::max(valueWidth, textWidth(c.rowFont, row.value));
    }
    const double titleWidth = textWidth(c.titleFont, c.title);

    c.pad = 22.0 * c.b;
    c.line = 26.0 * c.b;
    c.column = std::max(150.0 * c.b, labelWidth + 16.0 * c.b);
    c.width = std::max({340.0 * c.b, titleWidth + 2.0 * c.pad, valueWidth + c.column + 2.0 * c.pad});
    // The title band takes 44b: three rows at b of 1 give 78 + 44 + 44 = 166.
    c.height = static_cast<double>(c.rows.size()) * c.line + 2.0 * c.pad + 44.0 * c.b;

    const double W = view.width;
    const double H = view.height;
    // A padding of margin is allowed on each side: a 300 pixel wide view and a card 340 wide with
    // a pad of 22 give a fit of about 0.78.
    const double fit = std::min({W / (c.width + 2.0 * c.pad), H / (c.height + 2.0 * c.pad), 1.0});
    if (fit < 1.0) {
        c.b *= fit;
        c.pad *= fit;
        c.line *= fit;
        c.column *= fit;
        c.width *= fit;
        c.height *= fit;
        // Font sizes depend on b, so both fonts are made again at the smaller size.
        if (!c.titleFont.create(face, 30.0 * c.b) || !c.rowFont.create(face, 17.0 * c.b)) return false;
    }
    return chooseCorner(c, style.infoPosition, W, H, panels);
}

}  // namespace

bool infoBoxArea(const Dataset& countries, const Projector& projector, const View& view, const InfoBoxStyle& style,
                 const FontFace& face, const std::vector<Box>& panels, Box* area) {
    InfoCard c;
    // Uses the same layout as drawInfoBox, so given the same inputs the area matches the drawn
    // card.
    if (!layoutInfoCard(countries, projector, view, style, face, panels, &c)) return false;
    *area = {c.x, c.y, c.x + c.width, c.y + c.height};
    return true;
}

void drawInfoBox(Context& ctx, const Dataset& countries, const Projector& projector, const View& view,
                 const InfoBoxStyle& style, const FontFace& face, bool* drawn) {
    // No panels to avoid and no halos.
    drawInfoBox(ctx, countries, projector, view, style, face, drawn, {});
}

void drawInfoBox(Context& ctx, const Dataset& countries, const Projector& projector, const View& view,
                 const InfoBoxStyle& style, const FontFace& face, bool* drawn, const std::vector<Box>& panels) {
    drawInfoBox(ctx, countries, projector, view, style, face, drawn, panels, InfoBoxHalos{});
}

InfoBoxHalos infoBoxHalos(const Image& ground, const Box& area, const InfoBoxStyle& style, double sizeFactor) {
    InfoBoxHalos halos;
    const Rgba& back = style.infoBackColour;
    // A non-finite backing alpha counts as 0, letting the whole ground show through.
    const double a = std::isfinite(back.a) ? std::clamp(back.a, 0.0, 1.0) : 0.0;
    auto halo = [&](const Rgba& text, Rgba* colour, double* width) {
        // The worst ground pixel as it shows through the card's backing.
        Ground under = groundUnder(ground, area, text);
        const Rgba& g = under.worst;
        auto mix = [&](double c, double d) { return (std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : 0.0) * a + d * (1 - a); };
        // The card's backing is blended over the worst ground pixel by its alpha, and the contrast
        // is worked out again against that blend.
        under.worst = {mix(back.r, g.r), mix(back.g, g.g), mix(back.b, g.b), 1.0};
        under.lowestRatio = contrastRatio(text, under.worst);
        // The width is set only when haloForGround asks for a halo, otherwise it keeps its default
        // value.
        if (haloForGround(under, text, colour)) *width = groundHaloWidth(sizeFactor * style.infoSize);
    };
    halo(style.infoTextColour, &halos.text, &halos.textWidth);
    halo(style.infoAccentColour, &halos.accent, &halos.accentWidth);
    return halos;
}

void drawInfoBox(Context& ctx, const Dataset& countries, const Projector& projector, const View& view,
                 const InfoBoxStyle& style, const FontFace& face, bool* drawn, const std::vector<Box>& panels,
                 const InfoBoxHalos& halos) {
    // Cleared first, so every early return leaves it false.
    if (drawn) *drawn = false;
    InfoCard c;
    if (!layoutInfoCard(countries, projector, view, style, face, panels, &c)) return;
    const double b = c.b;
    Path card;
    card.addRoundRect(c.x, c.y, c.width, c.height, 8.0 * b);
    ctx.fillPath(card, toBl(style.infoBackColour));
    ctx.setFillStyle(style.infoAccentColour);
    // An accent stripe 4b wide runs down the card's left edge.
    ctx.fillRect(c.x, c.y, 4.0 * b, c.height);
    auto write = [&](double x, double y, const Font& font, const std::string& text, const Rgba& colour,
                     const Rgba& halo, double haloWidth) {
        // The halo is stroked first so the fill lies on top of it.
        if (haloWidth > 0) {
            ctx.setStrokeWidth(haloWidth);
            ctx.setStrokeStyle(halo);
            ctx.strokeText(x, y, font, text);
        }
        ctx.setFillStyle(colour);
        ctx.fillText(x, y, font, text);
    };
    write(c.x + c.pad, c.y + c.pad + 26.0 * b, c.titleFont, c.title, style.infoTextColour, halos.text,
          halos.textWidth);
    for (size_t i = 0; i < c.rows.size(); ++i) {
        // Rows begin below the title band, and each baseline sits 0.7 of a line into its row.
        const double baseline = c.y + c.pad + 44.0 * b + 0.7 * c.line + static_cast<double>(i) * c.line;
        write(c.x + c.pad, baseline, c.rowFont, c.rows[i].label, style.infoAccentColour, halos.accent,
              halos.accentWidth);
        write(c.x + c.pad + c.column, baseline, c.rowFont, c.rows[i].value, style.infoTextColour, halos.text,
              halos.textWidth);
    }
    if (drawn) *drawn = true;
}

}  // namespace ot
