/*
 * Finds which country lies under a screen point and draws a card of one country's facts.
 * countryAtScreenPoint first rejects records whose projected bounding box, widened by a tolerance,
 * misses the point. It then runs an even-odd test on each projected ring, adding outer rings and
 * subtracting holes. drawInfoBox picks the named country, or else the one at the view's centre. It
 * measures the rows and sizes the card in units scaled with view height. It shrinks the card to
 * fit the view, sets it in one of the four corners and paints it.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw/info_box_text.hpp"
#include "ot/context.hpp"
#include "ot/font.hpp"
#include "ot/overlays.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"

namespace ot {

namespace {

// Pixels added on each side of a projected bounding box before the point is tested against it.
constexpr double kHitTolerancePx = 4.0;

// Boxes this wide run across the antimeridian (or nearly round the world); their projected
// corners say nothing about where the shape lies.
bool spansAntimeridian(const CountryRecord& r) {
    const double minLon = r.minLon;
    const double maxLon = r.maxLon;
    // True for boxes wider than 180°, for a NaN width (the negated test), or for boxes reaching
    // past ±180: minLon 170 and maxLon 190 give true. Such records skip the box test and go
    // straight to their rings.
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
            // Corners that do not project are skipped; if none project, `any` stays false and the
            // record is passed over.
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
    // With the box spanning x 100 … 120, x = 123 still passes because of the 4 px tolerance.
    return any && x >= left - kHitTolerancePx && x <= right + kHitTolerancePx && y >= top - kHitTolerancePx &&
           y <= bottom + kHitTolerancePx;
}

// Even-odd test of the pixel against one projected ring; false when part of the ring is hidden.
bool ringHolds(const std::vector<Point>& ring, const Projector& projector, const View& view, double x, double y,
               std::vector<Vec2>* screen) {
    screen->clear();
    double lon = view.lon;
    for (const Point& p : ring) {
        // Each point is unwrapped against the previous one, starting from the view's centre, so a
        // ring that crosses the antimeridian stays continuous on screen.
        lon = Projector::unwrapLon(p.lon, lon);
        double px = 0.0, py = 0.0;
        if (!projector.project(lon, p.lat, &px, &py)) return false;
        screen->push_back({px, py});
    }
    bool inside = false;
    const size_t n = screen->size();
    // Casts a ray from the pixel towards +x; j trails i, so the first edge tested is the closing
    // edge from the last point to the first.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2& a = (*screen)[i];
        const Vec2& b = (*screen)[j];
        // An edge counts only when its ends lie on opposite sides of y and it crosses to the right
        // of x; each crossing flips the result.
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y + 1e-18)) inside = !inside;
    }
    return inside;
}

// The wider of a text's advance and its ink's right edge; 0 when it cannot be shaped.
double textWidth(const Font& font, const std::string& text) {
    GlyphRun run;
    if (!font.shape(text, &run)) return 0.0;
    const TextMetrics m = font.metrics(run);
    // Takes the larger value, so ink that reaches past the advance is still covered.
    const double w = std::max(m.advance, m.boundingBox.x1);
    // A width that is not finite counts as 0.
    return std::isfinite(w) ? w : 0.0;
}

}  // namespace

// Returns the index of the first record in dataset order whose rings cover the point, or -1.
int32_t countryAtScreenPoint(const Dataset& countries, const Projector& projector, const View& view, double x,
                             double y) {
    std::vector<Point> ring;
    std::vector<Vec2> screen;
    const int32_t count = static_cast<int32_t>(countries.records.size());
    for (int32_t index = 0; index < count; ++index) {
        const CountryRecord& r = countries.records[static_cast<size_t>(index)];
        if (!spansAntimeridian(r) && !boxMayHold(r, projector, view, x, y)) continue;
        // A record decides over all its rings at once, so that its holes (an enclave) count.
        int cover = 0;
        // Computed in 64 bits so firstRing + ringCount cannot wrap; the loop is also held below
        // rings.size().
        const uint64_t end = static_cast<uint64_t>(r.firstRing) + r.ringCount;
        for (uint64_t i = r.firstRing; i < end && i < countries.rings.size(); ++i) {
            const RingRecord& rr = countries.rings[static_cast<size_t>(i)];
            // Open rings and rings with fewer than 3 points enclose nothing and are skipped.
            if (rr.flags & kRingOpen) continue;
            countries.decodeRing(rr, &ring);
            if (ring.size() < 3) continue;
            // A point inside both an outer ring and its hole sums to 0, so the enclave does not
            // count for this record.
            if (ringHolds(ring, projector, view, x, y, &screen)) cover += (rr.flags & kRingHole) ? -1 : 1;
        }
        if (cover > 0) return index;
    }
    return -1;
}

void drawInfoBox(Context& ctx, const Dataset& countries, const Projector& projector, const View& view,
                 const InfoBoxStyle& style, const FontFace& face, bool* drawn) {
    // Stays false on every early return; it is set only once the card is painted.
    if (drawn) *drawn = false;
    if (!style.infoShow || face.isEmpty()) return;
    const int32_t index = style.infoCountry.empty()
                              ? countryAtScreenPoint(countries, projector, view, view.width / 2.0, view.height / 2.0)
                              : countries.findCountry(style.infoCountry, nullptr, false);
    if (index < 0 || static_cast<size_t>(index) >= countries.records.size()) return;
    const CountryRecord& record = countries.records[static_cast<size_t>(index)];

    // The scale unit: infoSize 1 gives b = 1 at a height of 1080 and b = 2 at 2160.
    double b = style.infoSize * view.height / 1080.0;
    const std::vector<InfoRow> rows = infoRows(countries, record, style.infoFields, style.infoCompact);
    Font titleFont;
    Font rowFont;
    if (!titleFont.create(face, 30.0 * b) || !rowFont.create(face, 17.0 * b)) return;
    const char* local = countries.str(record.localName);
    // Uses the local name when it is not empty, otherwise the name.
    const std::string title = local[0] != '\0' ? local : countries.str(record.name);

    double labelWidth = 0.0;
    double valueWidth = 0.0;
    for (const InfoRow& row : rows) {
        labelWidth = std::max(labelWidth, textWidth(rowFont, row.label));
        valueWidth = std::max(valueWidth, textWidth(rowFont, row.value));
    }
    const double titleWidth = textWidth(titleFont, title);

    double pad = 22.0 * b;
    double line = 26.0 * b;
    // The value column starts at least 150b in, or 16b past the widest label.
    double column = std::max(150.0 * b, labelWidth + 16.0 * b);
    double width = std::max({340.0 * b, titleWidth + 2.0 * pad, valueWidth + column + 2.0 * pad});
    // The rows, a pad above and below, and a 44b band for the title.
    double height = static_cast<double>(rows.size()) * line + 2.0 * pad + 44.0 * b;

    const double W = view.width;
    const double H = view.height;
    // The card plus a pad on each side must fit the view. With W = 300, width = 340b at b = 1 and
    // pad = 22, fit = 300 / 384 ≈ 0.78, and every size is scaled by that.
    const double fit = std::min({W / (width + 2.0 * pad), H / (height + 2.0 * pad), 1.0});
    if (fit < 1.0) {
        b *= fit;
        pad *= fit;
        line *= fit;
        column *= fit;
        width *= fit;
        height *= fit;
        // The fonts are made again at the shrunk sizes, so the text matches the smaller card.
        if (!titleFont.create(face, 30.0 * b) || !rowFont.create(face, 17.0 * b)) return;
    }
    // Position 1 is top-right, 2 bottom-left and 3 bottom-right; any other value gives top-left,
    // one pad from the edges.
    const bool right = style.infoPosition == 1 || style.infoPosition == 3;
    const bool bottom = style.infoPosition == 2 || style.infoPosition == 3;
    const double x = right ? W - width - pad : pad;
    const double y = bottom ? H - height - pad : pad;

    Path card;
    card.addRoundRect(x, y, width, height, 8.0 * b);
    ctx.fillPath(card, toBl(style.infoBackColour));
    ctx.setFillStyle(style.infoAccentColour);
    // A 4b-wide accent bar down the card's left edge.
    ctx.fillRect(x, y, 4.0 * b, height);
    ctx.setFillStyle(style.infoTextColour);
    ctx.fillText(x + pad, y + pad + 26.0 * b, titleFont, title);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Each row's baseline lies below the top pad and the 44b title band, 0.7 of a line into
        // its own row.
        const double baseline = y + pad + 44.0 * b + 0.7 * line + static_cast<double>(i) * line;
        ctx.setFillStyle(style.infoAccentColour);
        ctx.fillText(x + pad, baseline, rowFont, rows[i].label);
        ctx.setFillStyle(style.infoTextColour);
        ctx.fillText(x + pad + column, baseline, rowFont, rows[i].value);
    }
    if (drawn) *drawn = true;
}

}  // namespace ot
