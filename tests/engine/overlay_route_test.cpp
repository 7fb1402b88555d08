#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/name_list.hpp"
#include "ot/overlays.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

using test::alphaOf;
using test::blueOf;
using test::greenOf;
using test::redOf;

// 2160 × 1080, flat and unturned: s = 1, 6 pixels per degree, (0, 0) at (1080, 540). Stations sit
// 1/12 degree east of whole degrees so that they fall on pixel centres.
constexpr int kW = 2160;
constexpr int kH = 1080;
constexpr double kEast = 1.0 / 12.0;

double xOf(double lon) { return 1080.0 + 6.0 * lon; }

const Rgba kRed{1, 0, 0, 1};
const Rgba kGreen{0, 1, 0, 1};
const Rgba kBlue{0, 0, 1, 1};

class RouteDrawing : public ::testing::Test {
protected:
    RouteDrawing()
        : land(test::worldFixture()),
          places(test::loadItems({test::place("Alpha", 1000, -60 + kEast, 0), test::place("Beta", 1000, kEast, 0),
                                  test::place("Gamma", 1000, 60 + kEast, 0), test::place("Links", 1000, -10 + kEast, 0),
                                  test::place("Rechts", 1000, 10 + kEast, 0)})),
          view(test::frameView(kW, kH)),
          projector(view) {
        style.routeShow = true;
        style.routeEasing = 0;  // linear, so the progress is the drawn share
        style.routeArc = 0;
        style.routeColour = kRed;
        style.routeStopColour = kGreen;
        style.routeMarkerColour = kBlue;
    }

    Image draw(RouteStats* stats = nullptr) {
        Image image(kW, kH);
        Context ctx(image);
        drawRoute(ctx, land, projector, view, style, image, stats, &places, nullptr);
        ctx.end();
        return image;
    }

    // A road-mode route along the row centre 540.5 from 60 W to 60 E, without stops or marker.
    void followBareRoad() {
        style.roadMode = true;
        style.geometry = &bareRoad;
        style.stationPoints = &bareRoad;
        style.routeStops = false;
        style.routeMarker = false;
    }

    // Mean row of the red line's pixels in column x; -1 when the column has none.
    static double lineRowAt(const Image& image, int x) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            const uint32_t p = image.pixelAt(x, y);
            if (redOf(p) > 128 && greenOf(p) < 64) {
                sum += y + 0.5;
                ++n;
            }
        }
        return n ? sum / n : -1.0;
    }

    Dataset land;
    Dataset places;
    View view;
    Projector projector;
    RouteStyle style;
    const std::vector<Point> bareRoad = {{-60 + kEast, -kEast}, {60 + kEast, -kEast}};
};

TEST_F(RouteDrawing, CountsStationsAndMissingNames) {
    struct Case {
        const char* stations;
        bool show;
        int points, missing;
        bool drawsAnything;
    };
    const Case cases[] = {
        {"Alpha, Gamma", true, 2, 0, true},
        {" Alpha ,, Gamma , ", true, 2, 0, true},
        {"Alpha, Atlantis, Gamma", true, 2, 1, true},
        {"Alpha", true, 0, 0, false},
        {"", true, 0, 0, false},
        {"Atlantis, Nirgendwo", true, 0, 2, false},
        {"Alpha, Gamma", false, 0, 0, false},
        // A station right after itself is one station; a return later is a station of its own.
        {"Alpha, Alpha, Gamma,Gamma", true, 2, 0, true},
        {"Alpha, Gamma, Alpha", true, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stations);
        style.routeStations = c.stations;
        style.routeShow = c.show;
        RouteStats stats{-1, -1};
        const Image image = draw(&stats);
        EXPECT_EQ(stats.points, c.points);
        EXPECT_EQ(stats.missingStations, c.missing);
        EXPECT_EQ(test::coveredPixels(image) > 0, c.drawsAnything);
    }
}

TEST_F(RouteDrawing, StationsPastTheListLimitAreLeftOut) {
    std::string unknown;
    for (size_t i = 0; i < kMaxListNames; ++i) unknown += "Ort" + std::to_string(i) + ",";
    style.routeStations = unknown + "Alpha, Gamma";
    RouteStats stats{-1, -1};
    const Image image = draw(&stats);
    EXPECT_EQ(stats.points, 0);
    EXPECT_EQ(stats.missingStations, static_cast<int>(kMaxListNames));
    EXPECT_EQ(test::coveredPixels(image), 0);
}

TEST_F(RouteDrawing, GivenStationPointsCountAndGetStops) {
    const std::vector<Point> line = {{-60 + kEast, 0}, {kEast, 0}, {60 + kEast, 0}};
    style.geometry = &line;
    style.stationPoints = &line;
    style.routeStations = "Atlantis, Nirgendwo";
    style.routeMarker = false;
    RouteStats stats;
    const Image image = draw(&stats);
    EXPECT_EQ(stats.points, 3);
    EXPECT_EQ(stats.missingStations, 0);
    for (const Point& p : line) {
        SCOPED_TRACE(p.lon);
        EXPECT_EQ(image.pixelAt(static_cast<int>(xOf(p.lon)), 540), 0xFF00FF00u);
    }
}

TEST_F(RouteDrawing, StopsOnlyAtResolvedStations) {
    style.routeStations = "Alpha, Atlantis, Gamma";
    style.routeMarker = false;
    const Image image = draw();
    EXPECT_EQ(image.pixelAt(static_cast<int>(xOf(-60 + kEast)), 540), 0xFF00FF00u);
    EXPECT_EQ(image.pixelAt(static_cast<int>(xOf(60 + kEast)), 540), 0xFF00FF00u);
    // Beta is not a station of this route: only the line passes there.
    EXPECT_EQ(image.pixelAt(static_cast<int>(xOf(kEast)), 540), 0xFFFF0000u);
}

TEST_F(RouteDrawing, NamedStationsFollowTheTextAndThePlaceSet) {
    style.routeMarker = false;
    const auto stopAt = [](const Image& image, double lon) {
        return image.pixelAt(static_cast<int>(xOf(lon)), 540) == 0xFF00FF00u;
    };
    style.routeStations = "Alpha, Gamma";
    EXPECT_TRUE(stopAt(draw(), -60 + kEast));
    // The same frame again, then another text: the stops are those of the text now given.
    EXPECT_TRUE(stopAt(draw(), 60 + kEast));
    style.routeStations = "Alpha, Beta";
    Image image = draw();
    EXPECT_TRUE(stopAt(image, kEast));
    EXPECT_FALSE(stopAt(image, 60 + kEast));
    // A place set loaded in place of the old one, with Alpha moved: resolved anew.
    places = test::loadItems({test::place("Alpha", 1000, -30 + kEast, 0), test::place("Beta", 1000, kEast, 0)});
    image = draw();
    EXPECT_TRUE(stopAt(image, -30 + kEast));
    EXPECT_FALSE(stopAt(image, -60 + kEast));
}

TEST_F(RouteDrawing, ArrowheadRidesAtTheProgress) {
    style.routeStations = "Alpha, Gamma";
    style.routeStops = false;
    for (double progress : {0.25, 0.5, 0.75}) {
        SCOPED_TRACE(progress);
        style.routeProgress = progress;
        const Image image = draw();
        const int head = static_cast<int>(xOf(-60 + kEast + 120 * progress));
        EXPECT_EQ(image.pixelAt(head + 2, 540), 0xFF0000FFu) << "arrowhead";
        EXPECT_EQ(image.pixelAt(head - 14, 540), 0xFFFF0000u) << "line behind the head";
        EXPECT_EQ(image.pixelAt(head + 14, 540), 0u) << "nothing ahead of the arrow's tip";
    }
    style.routeProgress = 1;
    const Image done = draw();
    EXPECT_NE(done.pixelAt(static_cast<int>(xOf(60 + kEast)) + 2, 540), 0xFF0000FFu) << "no arrowhead at the end";
}

TEST_F(RouteDrawing, ProgressZeroOnTheAirLineDrawsNothing) {
    style.routeStations = "Alpha, Gamma";
    style.routeProgress = 0;
    EXPECT_EQ(test::coveredPixels(draw()), 0);
}

TEST_F(RouteDrawing, RoadModePaintsCasingLineCentreStopsThenMarker) {
    // On a pixel row centre, so that the thin centre line covers one whole row.
    const std::vector<Point> road = {{-60 + kEast, -kEast}, {kEast, -kEast}, {60 + kEast, -kEast}};
    style.roadMode = true;
    style.geometry = &road;
    style.stationPoints = &road;
    style.routeProgress = 0.5;  // legs of equal length: exactly the first one
    const Image image = draw();
    const int y = 540;
    EXPECT_EQ(image.pixelAt(1080, y), 0xFF0000FFu) << "marker over the middle stop";
    EXPECT_EQ(image.pixelAt(720, y), 0xFFF2FAFFu) << "stop's white core over the lines";
    EXPECT_EQ(image.pixelAt(1440, y), 0xFFF2FAFFu) << "stops ahead of the marker too";
    EXPECT_EQ(image.pixelAt(900, y), 0xFFFF6B6Bu) << "lightened centre line over the line";
    EXPECT_EQ(image.pixelAt(900, y - 2), 0xFFFF0000u) << "line, at least 5 px wide, over the casing";
    const uint32_t casing = image.pixelAt(900, y - 4);
    EXPECT_NEAR(static_cast<int>(alphaOf(casing)), 240, 1) << "casing at 0.94 of the route's alpha";
    EXPECT_LE(blueOf(casing), 12u);
    EXPECT_EQ(image.pixelAt(900, y - 6), 0u);
    EXPECT_EQ(image.pixelAt(1260, y), 0u) << "no line beyond the progress";
}

TEST_F(RouteDrawing, RoadModeAtProgressZeroShowsStopsAndMarkerOnly) {
    const std::vector<Point> road = {{-60 + kEast, -kEast}, {60 + kEast, -kEast}};
    style.roadMode = true;
    style.geometry = &road;
    style.stationPoints = &road;
    style.routeProgress = 0;
    const Image image = draw();
    EXPECT_EQ(image.pixelAt(720, 540), 0xFF0000FFu);
    EXPECT_EQ(image.pixelAt(1440, 540), 0xFFF2FAFFu);
    EXPECT_EQ(image.pixelAt(1080, 540), 0u);
}

TEST_F(RouteDrawing, BowKeepsTheSignOfTheArcWithinItsCap) {
    style.routeStops = false;
    style.routeMarker = false;
    struct Case {
        const char* stations;
        double arc;
        double row;
    };
    const Case cases[] = {
        {"Alpha, Gamma", 0.0, 540},
        {"Alpha, Gamma", 0.14, 540 - 0.14 * 720},   // chord 720 px
        {"Alpha, Gamma", -0.14, 540 + 0.14 * 720},  // the mirror image
        {"Links, Rechts", -3.0, 540 + 3.0 * 120},   // chord 120 px: the cap is the chord, not the frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arc);
        style.routeStations = c.stations;
        style.routeArc = c.arc;
        EXPECT_NEAR(lineRowAt(draw(), 1080), c.row, 1.0);
    }
}

TEST_F(RouteDrawing, RoadLegsNeverBow) {
    const std::vector<Point> road = {{-60 + kEast, 0}, {60 + kEast, 0}};
    style.geometry = &road;
    style.routeStations = "Alpha, Gamma";  // without station points the names give the stations
    style.routeStops = false;
    style.routeMarker = false;
    for (double arc : {0.5, -0.5}) {
        SCOPED_TRACE(arc);
        style.routeArc = arc;
        EXPECT_NEAR(lineRowAt(draw(), 1080), 540, 1.0);
    }
}

TEST_F(RouteDrawing, RoadModeHasALeastLineWidth) {
    // On a pixel row centre, so that an odd whole-numbered width covers whole rows.
    followBareRoad();
    style.routeWidth = 1;
    struct Case {
        double minRoadWidth;
        int rows;  // rows fully covered by the line
    };
    const Case cases[] = {{std::nan(""), 5}, {9, 5}, {5, 5}, {3, 3}, {-1, 1}, {0.5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minRoadWidth);
        style.minRoadWidth = c.minRoadWidth;
        const Image image = draw();
        int rows = 0;
        for (int y = 520; y < 560; ++y) rows += redOf(image.pixelAt(900, y)) == 255;
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(RouteDrawing, DottedRoadIsRingedDotByDotWithoutCentreLine) {
    followBareRoad();
    style.routeWidth = 20;  // dots of radius 10 every 56 px from (720.5, 540.5)
    style.routeLineStyle = static_cast<int32_t>(RouteLine::Dotted);
    style.routeDotGap = 2.8;
    const Image image = draw();
    for (int centre : {720, 776, 832}) {
        SCOPED_TRACE(centre);
        EXPECT_EQ(image.pixelAt(centre, 540), 0xFFFF0000u) << "dot in the line colour, no centre line";
        const uint32_t ring = image.pixelAt(centre + 11, 540);  // 10.5 .. 11.5 from the centre
        EXPECT_GE(alphaOf(ring), 230u) << "casing ring";
        EXPECT_LE(redOf(ring), 16u);
        EXPECT_EQ(image.pixelAt(centre + 13, 540), 0u) << "the casing is 3 px wide, not the line's width + 4";
        EXPECT_EQ(image.pixelAt(centre + 28, 540), 0u) << "nothing between the dots";
    }
}

TEST_F(RouteDrawing, DashesStartAfreshOnEveryPolylineLeg) {
    // Legs of 60 px; dashes of 16 px with gaps of 12 px (width 4, dash 4, gap 3). Were the pattern
    // carried across the vertex, the second leg would start 4 px into a dash.
    std::vector<Point> line;
    for (int i = 0; i <= 3; ++i) line.push_back({-60 + 10.0 * i + kEast, 0});
    style.geometry = &line;
    style.routeStations = "Alpha, Gamma";
    style.routeStops = false;
    style.routeMarker = false;
    style.routeWidth = 4;
    style.routeLineStyle = static_cast<int32_t>(RouteLine::Dashed);
    style.routeDashLength = 4;
    style.routeDashGap = 3;
    const Image image = draw();
    for (int leg = 0; leg < 3; ++leg) {
        SCOPED_TRACE(leg);
        const double start = 720.5 + 60.0 * leg;
        EXPECT_EQ(image.pixelAt(static_cast<int>(start + 15), 540), 0xFFFF0000u) << "end of the first dash";
        EXPECT_EQ(image.pixelAt(static_cast<int>(start + 22), 540), 0u) << "first gap";
        EXPECT_EQ(image.pixelAt(static_cast<int>(start + 42), 540), 0xFFFF0000u) << "end of the second dash";
    }
}

TEST_F(RouteDrawing, DashedLegFarBeyondTheFrameFinishes) {
    // Zoomed in a million times: the leg is billions of pixels long, the frame shows a sliver.
    view.scale = 1e6;
    view.lon = 0;
    const Projector zoomed(view);
    style.routeStations = "Alpha, Gamma";
    style.routeLineStyle = static_cast<int32_t>(RouteLine::Dotted);
    style.routeProgress = 1;
    Image image(kW, kH);
    Context ctx(image);
    RouteStats stats;
    drawRoute(ctx, land, zoomed, view, style, image, &stats, &places, nullptr);
    ctx.end();
    EXPECT_EQ(stats.points, 2);
    EXPECT_GT(test::coveredPixels(image), 0);
}

// A route's points stand where each projects on its own, moved by whole turns next to the view's
// centre; on the globe those on the far side are left out. Drawn again, the points come from what
// the thread keeps of the route, at the same places.
TEST(RoutePoints, StandWhereEachProjects) {
    std::vector<Point> route;
    for (int i = 0; i < 500; ++i) route.push_back({-170.0 + 0.7 * i + (i % 2) * 0.01, -60.0 + 0.23 * i});
    View mercator;
    mercator.projection = kProjectionMercator;
    mercator.scale = 4.0;
    mercator.lon = 40.0;
    mercator.lat = 10.0;
    mercator.width = 1280;
    mercator.height = 720;
    View globe = mercator;
    globe.projection = kProjectionGlobe;
    globe.scale = 1.0;
    for (const View& view : {mercator, globe}) {
        SCOPED_TRACE(view.projection);
        const Projector projector(view);
        std::vector<Vec2> expected;
        for (const Point& point : route) {
            double x = 0.0, y = 0.0;
            if (projector.project(Projector::unwrapLon(point.lon, view.lon), point.lat, &x, &y)) expected.push_back({x, y});
        }
        if (view.projection == kProjectionGlobe) {
            EXPECT_LT(expected.size(), route.size());
        }
        for (int time = 0; time < 2; ++time) {
            const std::vector<Vec2> screen = projectRoutePoints(route, projector);
            ASSERT_EQ(screen.size(), expected.size());
            for (std::size_t i = 0; i < screen.size(); ++i) {
                EXPECT_EQ(screen[i].x, expected[i].x) << i;
                EXPECT_EQ(screen[i].y, expected[i].y) << i;
            }
        }
    }
}

}  // namespace
}  // namespace ot
