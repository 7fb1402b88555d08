/*
 * Draws the navigation overlay: a route card at the top left with start, destination, total length
 * and a progress bar, and a compass card at the top right with the map angle and the centre
 * coordinates. The layout is written for a 1080-pixel short side, and drawNavigationHud scales it
 * by min(width, height)/1080. compositeCard renders each card into its own image at final size and
 * blits it onto the frame with the HUD opacity. navigationHudBoxes reports the same screen
 * rectangles without drawing. Both return early for a hidden HUD, zero opacity or an empty view,
 * and the route card appears only when hud.panel is set.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "draw/overlays/navigation_text.hpp"
#include "ot/context.hpp"
#include "ot/font.hpp"
#include "ot/gradient.hpp"
#include "ot/image.hpp"
#include "ot/overlays.hpp"
#include "ot/path.hpp"

namespace ot {

namespace {

// Fixed colours, 0xAARRGGBB.
constexpr uint32_t kText = 0xFFF5F9FD;
constexpr uint32_t kCaption = 0xFFB1C9D4;
constexpr uint32_t kIconDisc = 0x281F7AE6;
constexpr uint32_t kStationBox = 0x2370949F;
constexpr uint32_t kStationLine = 0x619CB7C6;
constexpr uint32_t kDestinationDot = 0xFF2D4753;
constexpr uint32_t kTrack = 0x32A1C2D3;
constexpr uint32_t kCompassRing = 0x64B7D2DF;
constexpr uint32_t kSouthNeedle = 0xB4D8EAF4;
constexpr uint32_t kCardShadow[4] = {0x06020B12, 0x08020B12, 0x0A020B12, 0x0C020B12};  // k = 4, 3, 2, 1
constexpr uint32_t kCardTop = 0xE7244046;
constexpr uint32_t kCardBottom = 0xEB172A33;
constexpr uint32_t kCardBorder = 0x2ABEDEE8;
constexpr uint32_t kTotalTop = 0xCD205670;
constexpr uint32_t kTotalBottom = 0xD31B3F53;

// A single character (three bytes in UTF-8) appended after a shortened line.
constexpr const char* kEllipsis = "\u2026";

// Card image sizes and places in 1080-line pixels.
constexpr double kRouteCardWidth = 342;
constexpr double kRouteCardHeight = 366;
constexpr double kCompassCardWidth = 200;
constexpr double kCompassCardHeight = 201;
constexpr double kCardTopMargin = 26;
// Distance from the right edge to the compass card's left side; with the card 200 wide, this
// leaves 26 to the edge, the same as the top margin.
constexpr double kCompassFromRight = 226;

// Maps a channel in 0..1 to 0..255 with rounding, clamping out-of-range and non-finite channels
// first; 0.5 gives 128.
uint32_t colourByte(double v) { return static_cast<uint32_t>(std::round(clampHudUnit(v) * 255.0)); }

// Puts alpha in the top byte and the accent's channels below it, in the same 0xAARRGGBB layout as
// the fixed colours; the accent's own alpha is not used.
uint32_t accentArgb(const Rgba& accent, uint32_t alpha) {
    return (alpha << 24) | (colourByte(accent.r) << 16) | (colourByte(accent.g) << 8) | colourByte(accent.b);
}

struct HudFont {
    double size;
    double weight;
};

Font makeFont(const FontFace& face, const HudFont& wanted) {
    Font font;
    font.create(face, wanted.size, wanted.weight);
    return font;
}

// A non-finite advance counts as zero width, so the shortening search in drawText never compares
// against NaN or infinity.
double advanceOf(const Font& font, const std::string& text) {
    const double w = font.advance(text);
    return std::isfinite(w) ? w : 0.0;
}

void fillDisc(Context& ctx, double x, double y, double r, uint32_t colour) {
    ctx.setFillStyle(colour);
    ctx.fillCircle(x, y, r);
}

void fillRoundRect(Context& ctx, double x, double y, double w, double h, double r, uint32_t colour) {
    Path p;
    p.addRoundRect(x, y, w, h, r);
    ctx.fillPath(p, colour);
}

// One line of text, sanitised, shortened with "…" to maxWidth and clipped to its line.
void drawText(Context& ctx, double x, double y, const Font& font, const std::string& text, uint32_t colour,
              double maxWidth) {
    // With no font there is nothing to measure or draw.
    if (font.isEmpty()) return;
    std::string clean = sanitiseHudText(text);
    if (advanceOf(font, clean) > maxWidth) {
        // cuts holds 0, every byte offset that starts a UTF-8 character (any byte outside
        // 0x80..0xBF), and the end, so a shortened line never splits a character.
        std::vector<size_t> cuts{0};
        for (size_t i = 1; i < clean.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(clean[i]);
            if (c < 0x80 || c > 0xBF) cuts.push_back(i);
        }
        cuts.push_back(clean.size());
        size_t lo = 0;
        size_t hi = cuts.size() - 1;
        // Binary search for the longest prefix, ending at a cut, that still fits together with the
        // ellipsis. mid rounds up so that lo = mid always advances. lo = 0, which leaves only the
        // ellipsis, is what remains when nothing fits.
        while (lo < hi) {
            const size_t mid = (lo + hi + 1) / 2;
            if (advanceOf(font, clean.substr(0, cuts[mid]) + kEllipsis) <= maxWidth) lo = mid;
            else hi = mid - 1;
        }
        clean = clean.substr(0, cuts[lo]) + kEllipsis;
    }
    const double size = font.size();
    // The clip and fill style are restored afterwards, so the next draw starts unclipped.
    ctx.save();
    // The clip runs from 1.2 font sizes above the baseline to 0.4 below it, with a pixel of slack
    // at each side, so glyphs cannot spill past maxWidth or into neighbouring lines.
    ctx.clipToRect(x - 1.0, y - 1.2 * size, maxWidth + 2.0, 1.6 * size);
    ctx.setFillStyle(colour);
    ctx.fillText(x, y, font, clean);
    ctx.restore();
}

// Background of one card: a soft shadow, the body's gradient and a faint border.
void drawCard(Context& ctx, double x, double y, double w, double h, double r) {
    // Four layers from the widest (k = 4) to the tightest (k = 1). Each grows by k in radius, 1.4k
    // in width and 0.7k in height, and is shifted down by 2 - 0.15k, so the shadow sits a little
    // below the card.
    for (int k = 4; k >= 1; --k)
        fillRoundRect(ctx, x - 0.7 * k, y + 2.0 - 0.15 * k, w + 1.4 * k, h + 0.7 * k, r + k, kCardShadow[4 - k]);
    // The gradient runs diagonally from the top-left corner to a point 30% of the way along the
    // bottom edge.
    Gradient body = Gradient::linear(x, y, x + 0.3 * w, y + h);
    body.addStop(0.0, kCardTop);
    body.addStop(1.0, kCardBottom);
    Path p;
    p.addRoundRect(x, y, w, h, r);
    ctx.setFillStyle(body);
    ctx.fillPath(p);
    Path border;
    // Inset by half a pixel so the one-pixel border stroke lands on whole pixels inside the body.
    border.addRoundRect(x + 0.5, y + 0.5, w - 1.0, h - 1.0, r);
    ctx.setStrokeWidth(1.0);
    ctx.strokePath(border, kCardBorder);
}

// Works in unscaled 1080-line units, and compositeCard applies the scale. The 330 by 354 body sits
// 6 in from each side of the 342 by 366 image, which leaves room for the shadow.
void drawRouteCard(Context& ctx, const FontFace& face, const NavigationHud& hud) {
    const Font a = makeFont(face, {25, 650});
    const Font b = makeFont(face, {18, 550});
    const Font c = makeFont(face, {13, 500});
    const Font d = makeFont(face, {38, 650});
    const Font e = makeFont(face, {14, 600});
    const uint32_t accent = accentArgb(hud.accent, 0xFF);
    const double p = clampHudUnit(hud.progress);

    drawCard(ctx, 6, 6, 330, 354, 25);
    fillDisc(ctx, 42, 40, 15, kIconDisc);
    // A small bent route line between two end dots, stroked with round caps.
    Path icon;
    icon.moveTo(36, 47);
    icon.lineTo(36, 40);
    icon.quadTo(36, 36, 42, 36);
    icon.lineTo(46, 36);
    icon.quadTo(49, 36, 49, 32);
    ctx.setStrokeWidth(2);
    ctx.setStrokeCaps(StrokeCap::Round);
    ctx.strokePath(icon, accent);
    fillDisc(ctx, 36, 47, 2.7, kText);
    fillDisc(ctx, 49, 31, 2.7, accent);
    drawText(ctx, 68, 49, a, "Route", kText, 240);

    fillRoundRect(ctx, 22, 76, 298, 112, 15, kStationBox);
    Path link;
    link.moveTo(40, 109);
    link.lineTo(40, 154);
    ctx.setStrokeWidth(1.5);
    ctx.strokePath(link, kStationLine);
    fillDisc(ctx, 40, 104, 6.5, accent);
    fillDisc(ctx, 40, 104, 2.7, kText);
    fillDisc(ctx, 40, 157, 6.5, kText);
    fillDisc(ctx, 40, 157, 3.7, kDestinationDot);
    // An empty endpoint name is shown as a German "not set" hint instead of a blank line.
    drawText(ctx, 59, 107, b, hud.from.empty() ? "Start nicht gesetzt" : hud.from, kText, 243);
    drawText(ctx, 59, 126, c, "Start", kCaption, 243);
    drawText(ctx, 59, 160, b, hud.to.empty() ? "Ziel nicht gesetzt" : hud.to, kText, 243);
    drawText(ctx, 59, 179, c, "Ziel", kCaption, 243);

    Gradient total = Gradient::linear(6, 204, 336, 338);
    total.addStop(0.0, kTotalTop);
    total.addStop(1.0, kTotalBottom);
    Path totalBox;
    totalBox.addRoundRect(22, 204, 298, 138, 16);
    ctx.setFillStyle(total);
    ctx.fillPath(totalBox);
    Path totalBorder;
    totalBorder.addRoundRect(22.75, 204.75, 296.5, 136.5, 16);
    ctx.setStrokeWidth(1.5);
    ctx.strokePath(totalBorder, accentArgb(hud.accent, 0xD2));
    drawText(ctx, 37, 228, c, "Strecke gesamt", kCaption, 268);
    drawText(ctx, 36, 272, d, hudDistanceText(hud.lengthMetres), kText, 270);
    drawText(ctx, 37, 303, c, "Fortschritt", kCaption, 180);
    const std::string percent = hudPercentText(hud.progress);
    // Right-aligned by starting the text its own width to the left of x = 305, the right end of
    // the progress track (37 + 268).
    drawText(ctx, 305 - advanceOf(e, percent), 303, e, percent, kText, 70);
    fillRoundRect(ctx, 37, 318, 268, 5, 2.5, kTrack);
    // The filled part is the track width times the clamped progress; at 0 it is skipped, so no
    // zero-width rounded rectangle is drawn.
    if (p > 0.0) fillRoundRect(ctx, 37, 318, 268 * p, 5, 2.5, accent);
}

// sn and cs turn the needles about the ring centre (45, 47). At 0° north points straight up, and
// at 90° its tip is at (63, 47), to the right. The two cards end at y = 195, which leaves 6 for
// the shadow in the 201-high image.
void drawCompassCard(Context& ctx, const FontFace& face, const View& view, const NavigationHud& hud) {
    const Font f = makeFont(face, {12, 500});
    const Font g = makeFont(face, {16, 550});
    const Font h = makeFont(face, {26, 600});
    const Font i = makeFont(face, {9, 650});
    const double theta = hudAngle(view.rotation);
    const double sn = std::sin(theta * std::numbers::pi / 180.0);
    const double cs = std::cos(theta * std::numbers::pi / 180.0);

    drawCard(ctx, 6, 6, 188, 82, 20);
    Path ring;
    ring.addCircle(45, 47, 25);
    ctx.setStrokeWidth(1);
    ctx.strokePath(ring, kCompassRing);
    Path north;
    north.moveTo(45 + 18 * sn, 47 - 18 * cs);
    north.lineTo(45 - 6 * cs, 47 - 6 * sn);
    // The needle base is 12 wide and perpendicular to the needle; the south base below is 10 wide
    // and shifted one unit further along the south direction.
    north.lineTo(45 + 6 * cs, 47 + 6 * sn);
    north.close();
    ctx.fillPath(north, accentArgb(hud.accent, 0xFF));
    Path south;
    south.moveTo(45 - 16 * sn, 47 + 16 * cs);
    south.lineTo(45 - 5 * cs - sn, 47 - 5 * sn + cs);
    south.lineTo(45 + 5 * cs - sn, 47 + 5 * sn + cs);
    south.close();
    ctx.fillPath(south, kSouthNeedle);
    // The N sits 31 units from the centre, just outside the 25-unit ring, nudged by (-4, +3) so
    // the letter lands on that point.
    drawText(ctx, 45 + 31 * sn - 4, 47 - 31 * cs + 3, i, "N", kText, 10);
    drawText(ctx, 84, 34, f, "Kartenwinkel", kCaption, 100);
    drawText(ctx, 84, 65, h, hudAngleText(theta), kText, 100);

    drawCard(ctx, 6, 106, 188, 89, 18);
    drawText(ctx, 22, 129, f, "Kartenmitte", kCaption, 156);
    // Latitude is checked against 90 and longitude against 180; a value beyond its limit is
    // written as a dash.
    drawText(ctx, 22, 155, g, hudCoordinateText(view.lat, 90, "N", "S"), kText, 156);
    drawText(ctx, 22, 179, g, hudCoordinateText(view.lon, 180, "O", "W"), kText, 156);
}

// Draws one card into its own image at its final pixel size and lays it onto the frame.
template <typename DrawCard>
void compositeCard(Context& ctx, double layoutWidth, double layoutHeight, double s, double x, double y, double opacity,
                   DrawCard&& draw) {
    // The size is rounded up to whole pixels and kept between 1 and 32768 per side; if the image
    // cannot be created, the card is skipped.
    const double w = std::ceil(layoutWidth * s);
    const double h = std::ceil(layoutHeight * s);
    Image card;
    if (!card.create(w > 1.0 ? static_cast<int>(std::min(w, 32768.0)) : 1,
                     h > 1.0 ? static_cast<int>(std::min(h, 32768.0)) : 1))
        return;
    {
        Context cc(card);
        cc.clearAll();
        cc.scale(s, s);
        draw(cc);
    }
    ctx.save();
    ctx.setCompOp(CompOp::SrcOver);
    // The HUD opacity multiplies whatever global alpha the frame context already has; save and
    // restore keep that change local.
    ctx.setGlobalAlpha(opacity * ctx.globalAlpha());
    ctx.blitImage(x, y, card);
    ctx.restore();
}

}  // namespace

// The rectangles match drawNavigationHud's placement. On a 1920×1080 view, s = 1, so the route
// card spans 26..368 by 26..392 and the compass card 1694..1894 by 26..227.
std::vector<Box> navigationHudBoxes(const View& view, const NavigationHud& hud) {
    const double o = clampHudUnit(hud.opacity);
    // o is already clamped, so this test rejects zero as well as anything that clamped to zero.
    if (!hud.show || !(o > 0.0) || view.width < 1 || view.height < 1) return {};
    const double s = std::min(view.width, view.height) / 1080.0;
    const double top = kCardTopMargin * s;
    std::vector<Box> boxes;
    if (hud.panel) boxes.push_back({top, top, top + kRouteCardWidth * s, top + kRouteCardHeight * s});
    const double left = view.width - kCompassFromRight * s;
    boxes.push_back({left, top, left + kCompassCardWidth * s, top + kCompassCardHeight * s});
    return boxes;
}

void drawNavigationHud(Context& ctx, const View& view, const FontFace& face, const NavigationHud& hud) {
    const double o = clampHudUnit(hud.opacity);
    // Same checks as navigationHudBoxes plus an empty font face; the route card is drawn first,
    // then the compass card.
    if (!hud.show || !(o > 0.0) || face.isEmpty() || view.width < 1 || view.height < 1) return;
    const double s = std::min(view.width, view.height) / 1080.0;
    if (hud.panel)
        compositeCard(ctx, kRouteCardWidth, kRouteCardHeight, s, kCardTopMargin * s, kCardTopMargin * s, o,
                      [&](Context& card) { drawRouteCard(card, face, hud); });
    compositeCard(ctx, kCompassCardWidth, kCompassCardHeight, s, view.width - kCompassFromRight * s,
                  kCardTopMargin * s, o, [&](Context& card) { drawCompassCard(card, face, view, hud); });
}

}  // namespace ot
