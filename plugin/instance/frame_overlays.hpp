#pragma once
// The steps of a frame after the camera, and what the instance draws itself: the states outline,
// the route marker, the station labels of an imported route and the credits line. Sizes given
// here are pixels at 1080 lines, multiplied by the frame scale s = height / 1080.

#include <ot/font.hpp>
#include <ot/geometry2d.hpp>
#include <ot/rgba.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace ot {
class Context;
class LabelSpace;
class Image;
struct Dataset;
struct RoadRouteResult;
struct View;
}  // namespace ot

namespace frame {

// The steps of a frame in drawing order, each reported when it runs.
enum class Step {
    BaseMap,
    StatesOutline,
    RegionalMap,
    Pointers,
    RouteLine,
    MarkerPlacement,
    StationPlacement,
    CountryLabels,
    WorldPlaces,
    RegionalLabels,
    RegionalPlaces,
    CreditsA,
    StationLabels,
    CreditsB,
    RouteMarker,
    NavigationDisplay,
    InfoBox,
    PixelLook,
    SceneOpacity,
    Copy,
    TimingLine,
};

const char* stepName(Step step);

// Told of every step that runs. The shipped plug-in does nothing here; a test build of the
// bundle links its own definition to record the order.
void recordStep(Step step);

// Told of the frame's taken space once its texts and panels are placed: every text, dot and panel
// the frame draws, with the view and the detail level of the world data it drew. The shipped
// plug-in does nothing here; a test build of the bundle links its own definition to check the frame.
void recordTakenSpace(const ot::LabelSpace& space, const ot::View& view, int level);

// Channels clamped to 0..1, times 255, truncated; packed 0xAARRGGBB.
uint32_t packTruncated(const ot::Rgba& colour);

// The outlines of the states set that reach the frame, each border once, stroked in one go; what
// the stroke covered is kept for the next frame of the same view and width. Nothing for a set
// without records.
void drawStatesOutline(ot::Image& image, const ot::Dataset& states, const ot::View& view, double widthPx,
                       const ot::Rgba& colour);

struct Marker {
    bool placed = false;
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;  // core radius m
};

// The marker at the eased progress of the route; unplaced when the route gives no point there or
// the point lies on the far side of the globe.
Marker placeMarker(const ot::RoadRouteResult& route, double progress, const ot::View& view, double s,
                   double markerSize);

// The marker's core radius m = 5 s × marker size, and the half side 5 s + m of the square its
// halo fills: how far the marker reaches from the line it rides.
double markerRadius(double s, double markerSize);
double markerHalfSide(double s, double markerSize);

// Halo, ring and core discs of the marker, in the route colour at `alpha`.
void drawMarker(ot::Context& ctx, const Marker& marker, double s, const ot::Rgba& routeColour, double alpha);

struct StationLabel {
    std::string text;
    ot::Vec2 position;  // baseline start
    ot::Box box;        // outline box at the position, grown on all sides
    ot::Vec2 anchor;    // the station on the frame
    ot::Rgba halo;      // drawn under a label without outline where the ground needs it
    double haloWidth = 0.0;
};

// Labels beside each station that projects and shapes. Where they stand does not follow the
// marker, which would move them, and the names they push, in and out while it passes; the marker
// is drawn over them.
std::vector<StationLabel> placeStationLabels(const ot::FontFace& face, const ot::RoadRouteResult& route,
                                             const std::vector<std::string>& names, const ot::View& view, double s,
                                             double placesOutline);

// What a station name must keep off besides the taken space: the whole route line on the frame
// and the route's dots (each a square of half side `dotRadius` around a station).
struct StationSurroundings {
    std::vector<ot::Vec2> line;
    double dotRadius = 0.0;
};

// The route's line and stations on the frame, for the station names to keep off.
StationSurroundings stationSurroundings(const ot::RoadRouteResult& route, const ot::View& view, double dotRadius);

// Adds the labels of the stations on the frame to its taken space. Each stays beside its own
// station: where it is, else below, left or right of it, above or below it, wherever it lies inside
// the frame (on the globe inside its rim) on nothing taken and on no other station's dot, the
// route line kept clear where any place allows. A label with no such place, or of a
// station off the frame, is dropped from the list.
void admitStationLabels(std::vector<StationLabel>* labels, ot::LabelSpace& space, const ot::View& view, double s,
                        const StationSurroundings& around = {});

// Before the labels are drawn on `ground`: without an outline, a label gets a thin halo in the tone
// of the area it stands on where something crosses it, lightened or darkened where the text does
// not read there at 4.5:1 (ot::groundToneHalo).
void haloStationLabelsOnGround(std::vector<StationLabel>* labels, const ot::Image& ground, const ot::Rgba& textColour,
                               double outline, double s);

// The labels in the text colour, first outlined when `outline` is above 0 and the text visible.
void drawStationLabels(ot::Context& ctx, const ot::FontFace& face, const std::vector<StationLabel>& labels, double s,
                       const ot::Rgba& textColour, double outline, const ot::Rgba& outlineColour);

// The sources line at the bottom left: line A names the regional map, line B also the route.
enum class Credits { RegionalMap, Route };
// What the line names: whether a regional map is loaded and as a tile map, and the own credits
// lines of the map and the route (packages this system generated itself); empty ones stand for
// imported data and name its sources.
struct CreditSources {
    bool region = false;
    bool tileMap = false;
    std::string regionCredits;
    std::string routeCredits;
};
std::string creditsText(Credits line, const CreditSources& sources);
// The frame area the line takes, its halo included.
ot::Box creditsBox(const ot::FontFace& face, Credits line, const CreditSources& sources, double s, int height);
// Drawn in the tone that stands out from the map under it, read from `ground`.
void drawCredits(ot::Context& ctx, const ot::FontFace& face, Credits line, const CreditSources& sources, double s,
                 int height, double mapOpacity, const ot::Image& ground);

}  // namespace frame
