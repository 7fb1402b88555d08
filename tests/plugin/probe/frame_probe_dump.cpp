// The frame probe of the test bundle: appends the frame's view, route snapshot and every style
// record as "key=value" lines to the file named by ORBITERRA_FRAME_PROBE, one block per frame.

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>

#include "instance/frame.hpp"
#include "instance/frame_probe.hpp"

namespace {

// Collects one frame's block in memory as "key=value" lines before anything is written to the
// file.
struct Dump {
    std::ostringstream out;
    void put(const std::string& key, double v) {
        char buf[64];
        // %.17g prints enough digits to bring the same double back, so two dumps can be compared
        // exactly.
        std::snprintf(buf, sizeof buf, "%.17g", v);
        out << key << '=' << buf << '\n';
    }
    void put(const std::string& key, int v) { out << key << '=' << v << '\n'; }
    // Booleans are written as 1 or 0, not as true or false.
    void put(const std::string& key, bool v) { out << key << '=' << (v ? 1 : 0) << '\n'; }
    void put(const std::string& key, const std::string& v) { out << key << '=' << v << '\n'; }
    void put(const std::string& key, const ot::Rgba& c) {
        char buf[128];
        // A colour is written as its r, g, b and a channels, each at full precision, separated by
        // commas.
        std::snprintf(buf, sizeof buf, "%.17g,%.17g,%.17g,%.17g", c.r, c.g, c.b, c.a);
        out << key << '=' << buf << '\n';
    }
    void put(const std::string& key, const std::vector<ot::Box>& boxes) {
        out << key << '=';
        // Every box, including the last, is followed by a semicolon, for example
        // "k=0,0,10,5;2,2,4,4;"; an empty list gives "k=".
        for (const ot::Box& b : boxes) out << b.x0 << ',' << b.y0 << ',' << b.x1 << ',' << b.y1 << ';';
        out << '\n';
    }
};

// The prefix must be a string literal: it is joined with the stringized field name at compile
// time. The macro also needs a Dump named d in scope. For example, P("regional.", r, roadColour)
// becomes d.put("regional." "roadColour", r.roadColour) and writes the key regional.roadColour.
// Each field's type picks the matching put overload.
#define P(prefix, rec, field) d.put(prefix #field, rec.field)

// Each key is the prefix followed by the MapStyle member's name. Every member written here needs a
// put overload that takes its type.
void mapStyle(Dump& d, const std::string& pre, const ot::MapStyle& m) {
    const std::string p = pre;
    d.put(p + "landStyle", m.landStyle); d.put(p + "shadeBy", m.shadeBy);
    d.put(p + "shadeContrast", m.shadeContrast); d.put(p + "extrudeHeight", m.extrudeHeight);
    d.put(p + "sidewallBrightness", m.sidewallBrightness); d.put(p + "dotSpacing", m.dotSpacing);
    d.put(p + "dotSize", m.dotSize); d.put(p + "lightsPerCountry", m.lightsPerCountry);
    d.put(p + "lightColour", m.lightColour); d.put(p + "meshDensity", m.meshDensity);
    d.put(p + "waterColour", m.waterColour); d.put(p + "landColour", m.landColour);
    d.put(p + "markColour", m.markColour); d.put(p + "fillWater", m.fillWater);
    d.put(p + "markCountry", m.markCountry); d.put(p + "onlyHighlighted", m.onlyHighlighted);
    d.put(p + "markGlow", m.markGlow); d.put(p + "glowSize", m.glowSize); d.put(p + "glowGain", m.glowGain);
    d.put(p + "glowPulse", m.glowPulse); d.put(p + "glowPulseSpeed", m.glowPulseSpeed); d.put(p + "time", m.time);
    d.put(p + "vignette", m.vignette); d.put(p + "vignetteAmount", m.vignetteAmount);
    d.put(p + "vignetteWidth", m.vignetteWidth); d.put(p + "vignetteSoftness", m.vignetteSoftness);
    d.put(p + "vignetteColour", m.vignetteColour); d.put(p + "countryColours", m.countryColours);
    d.put(p + "countryValues", m.countryValues); d.put(p + "valueLowColour", m.valueLowColour);
    d.put(p + "valueHighColour", m.valueHighColour); d.put(p + "valueMin", m.valueMin);
    d.put(p + "valueMax", m.valueMax); d.put(p + "dimOthers", m.dimOthers); d.put(p + "dayNight", m.dayNight);
    d.put(p + "dnYear", m.dnYear); d.put(p + "dnMonth", m.dnMonth); d.put(p + "dnDay", m.dnDay);
    d.put(p + "dnHour", m.dnHour); d.put(p + "dnDarkness", m.dnDarkness); d.put(p + "dnTwilight", m.dnTwilight);
    d.put(p + "dnColour", m.dnColour); d.put(p + "starsShow", m.starsShow); d.put(p + "starCount", m.starCount);
    d.put(p + "starColour", m.starColour); d.put(p + "sunShow", m.sunShow); d.put(p + "sunColour", m.sunColour);
    d.put(p + "sunSize", m.sunSize); d.put(p + "landGradient", m.landGradient);
    d.put(p + "landColour2", m.landColour2); d.put(p + "grain", m.grain); d.put(p + "grainSize", m.grainSize);
    d.put(p + "vignetteShape", m.vignetteShape); d.put(p + "vignetteAngle", m.vignetteAngle);
    d.put(p + "vignetteLength", m.vignetteLength); d.put(p + "depthBlur", m.depthBlur);
    d.put(p + "depthBlurAmount", m.depthBlurAmount); d.put(p + "focusPlane", m.focusPlane);
    d.put(p + "landShadow", m.landShadow); d.put(p + "shadowSize", m.shadowSize);
    d.put(p + "shadowOffsetX", m.shadowOffsetX); d.put(p + "shadowOffsetY", m.shadowOffsetY);
    d.put(p + "shadowOpacity", m.shadowOpacity); d.put(p + "shadowColour", m.shadowColour);
    d.put(p + "gridMode", m.gridMode); d.put(p + "gridStyle", m.gridStyle);
    d.put(p + "graticuleSpacing", m.graticuleSpacing); d.put(p + "gridDivisions", m.gridDivisions);
    d.put(p + "gridAspect", m.gridAspect); d.put(p + "graticuleWidth", m.graticuleWidth);
    d.put(p + "graticuleColour", m.graticuleColour); d.put(p + "graticuleSpecial", m.graticuleSpecial);
    d.put(p + "graticuleSpecialColour", m.graticuleSpecialColour); d.put(p + "gridAboveLand", m.gridAboveLand);
    d.put(p + "drawBorders", m.drawBorders); d.put(p + "borderWidth", m.borderWidth);
    d.put(p + "borderColour", m.borderColour); d.put(p + "borderGlow", m.borderGlow);
    d.put(p + "borderGlowSize", m.borderGlowSize); d.put(p + "borderGlowGain", m.borderGlowGain);
    d.put(p + "landOutline", m.landOutline); d.put(p + "landOutlineWidth", m.landOutlineWidth);
    d.put(p + "landOutlineColour", m.landOutlineColour); d.put(p + "opacity", m.opacity);
    d.put(p + "anaglyph", m.anaglyph); d.put(p + "anaglyphOffset", m.anaglyphOffset);
    d.put(p + "drawLakes", m.drawLakes); d.put(p + "lakesUseWaterColour", m.lakesUseWaterColour);
    d.put(p + "lakeColour", m.lakeColour);
}

// Serializes the appends, so blocks from calls on different threads do not interleave in the file.
std::mutex probeMutex;

}  // namespace

void probeFrame(const OrbiterraPlugin& plugin, const Frame& frame) {
    const char* file = std::getenv("ORBITERRA_FRAME_PROBE");
    // When the variable is unset or empty, the probe returns before building anything.
    if (!file || !*file) return;
    Dump d;
    // The "frame" line opens each block, so a reader can split the file into frames.
    d.out << "frame\n";
    d.put("t", frame.t);
    d.put("seconds", frame.seconds);
    d.put("s", frame.s);
    d.put("studio", frame.studio);
    d.put("opacityValue", frame.opacityValue);
    d.put("view.projection", frame.view.projection);
    d.put("view.lon", frame.view.lon);
    d.put("view.lat", frame.view.lat);
    d.put("view.scale", frame.view.scale);
    d.put("view.rotation", frame.view.rotation);
    d.put("view.offsetX", frame.view.offsetX);
    d.put("view.width", frame.view.width);
    d.put("view.height", frame.view.height);
    d.put("regionShow", frame.regionShow);
    // The region and the snapshot are recorded only as present or absent; the snapshot's details
    // follow below when it is present.
    d.put("region", frame.region != nullptr);
    d.put("snapshot", frame.snapshot != nullptr);
    if (frame.snapshot) {
        char address[32];
        // The snapshot's address lets a reader tell whether two frames share the same snapshot
        // object.
        std::snprintf(address, sizeof address, "%p", static_cast<const void*>(frame.snapshot.get()));
        d.put("snapshot.address", std::string(address));
        d.put("snapshot.ok", frame.snapshot->result.ok);
        d.put("snapshot.error", frame.snapshot->result.error);
        // The station count is cast to int because a size_t argument converts equally well to the
        // int, double and bool overloads, which would make the call ambiguous.
        d.put("snapshot.stations", static_cast<int>(frame.snapshot->result.stations.size()));
        d.put("snapshot.firstName", frame.snapshot->firstName);
        d.put("snapshot.lastName", frame.snapshot->lastName);
    }
    mapStyle(d, "map.", frame.mapStyle);

    // Each style below is built by the plug-in's own make method from this frame, so the dump
    // records what those methods give for it.
    const ot::RegionalStyle r = plugin.makeRegionalStyle(frame);
    P("regional.", r, roadColour); P("regional.", r, waterColour); P("regional.", r, parkColour);
    P("regional.", r, buildingColour); P("regional.", r, casingColour); P("regional.", r, landColour);
    P("regional.", r, urbanColour); P("regional.", r, agriculturalColour); P("regional.", r, studio);
    P("regional.", r, tileBackground); P("regional.", r, roadWidth);

    const ot::PointerStyleSet ps = plugin.makePointerStyle(frame);
    P("pointer.", ps, pointerCountries); P("pointer.", ps, pointerStyle); P("pointer.", ps, pointerColour);
    P("pointer.", ps, pointerWidth); P("pointer.", ps, pointerRings); P("pointer.", ps, time);
    P("pointer.", ps, pointerDotSize);

    const ot::RouteStyle rs = plugin.makeRouteStyle(frame);
    P("route.", rs, routeStations); P("route.", rs, routeProgress); P("route.", rs, routeEasing);
    P("route.", rs, routeArc); P("route.", rs, routeLineStyle); P("route.", rs, roadMode);
    P("route.", rs, minRoadWidth); P("route.", rs, routeMarker);
    d.put("route.geometry", rs.geometry != nullptr);

    const ot::LabelStyle ls = plugin.makeLabelStyle(frame);
    P("label.", ls, constantSize); P("label.", ls, labelSize); P("label.", ls, labelColour);
    P("label.", ls, labelRank); P("label.", ls, labelBoxes); P("label.", ls, labelOutlineColour);

    const ot::PlaceStyle wp = plugin.makeWorldPlaceStyle(frame);
    P("wplace.", wp, placesOnly); P("wplace.", wp, placesMinPop); P("wplace.", wp, placesDotColour);
    P("wplace.", wp, placesOutline); P("wplace.", wp, placesTextColour); P("wplace.", wp, placesOutlineColour);
    const ot::PlaceStyle rp = plugin.makeRegionalPlaceStyle(frame);
    P("rplace.", rp, placesMinPop); P("rplace.", rp, placesDotColour); P("rplace.", rp, placesTextColour);
    P("rplace.", rp, placesOutlineColour);

    // The regional label style is built here with an empty second argument.
    const ot::RegionalLabelStyle rl = plugin.makeRegionalLabelStyle(frame, {});
    P("rlabel.", rl, opacity); P("rlabel.", rl, haloColour); P("rlabel.", rl, keepOut);
    P("rlabel.", rl, placeTextColour); P("rlabel.", rl, roadTextColour);

    const ot::NavigationHud h = plugin.makeNavigationHud(frame);
    P("hud.", h, panel); P("hud.", h, from); P("hud.", h, to); P("hud.", h, progress); P("hud.", h, opacity);

    const ot::InfoBoxStyle ib = plugin.makeInfoBoxStyle(frame);
    P("info.", ib, infoFields); P("info.", ib, infoPosition); P("info.", ib, infoCompact);

    const ot::PixelStyle px = plugin.makePixelStyle(frame);
    P("pixel.", px, pixelEnabled); P("pixel.", px, pixelGlowRadius); P("pixel.", px, pixelRasterColour);

    const ot::MapStyle st = plugin.makeStatesStyle(frame);
    P("states.", st, drawBorders); P("states.", st, borderWidth); P("states.", st, borderColour);
    P("states.", st, borderGlow);

    d.put("font", plugin.labelFontPath(frame));

    // The lock is taken only after the whole block is built, so threads wait just for the append
    // itself.
    std::lock_guard<std::mutex> lock(probeMutex);
    // The file is opened in append mode, so blocks from earlier frames stay in place. When the
    // file cannot be opened, the block is dropped without any error.
    if (FILE* f = std::fopen(file, "a")) {
        const std::string text = d.out.str();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}
