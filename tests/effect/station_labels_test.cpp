// Station labels of an imported route: placed beside their station and grown by the outline.
#include "instance/frame_overlays.hpp"

#include <gtest/gtest.h>

#include <ot/font.hpp>
#include <ot/road_router.hpp>
#include <ot/view.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const ot::FontFace& inter() {
    static const ot::FontFace face = [] {
        ot::FontFace f;
        EXPECT_TRUE(f.createFromFile(std::string(ORBITERRA_TEST_RESOURCES_DIR) + "/fonts/Inter.ttf"));
        return f;
    }();
    return face;
}

// A flat world view: 360 degrees across the width, the point (0, 0) in the middle.
ot::View flatView(int height) {
    ot::View view{};
    view.projection = ot::kProjectionEquirectangular;
    view.width = height * 16 / 9;
    view.height = height;
    return view;
}

ot::RoadRouteResult route(const std::vector<ot::Point>& stations) {
    ot::RoadRouteResult result;
    result.ok = true;
    result.stations = stations;
    result.points = stations;
    return result;
}

TEST(StationLabels, BesideTheStationAndGrownByTheOutline) {
    struct Case {
        int height;
        double outline;
        double growth;  // g / s
    };
    const ot::RoadRouteResult r = route({{0, 0}, {-90, 0}});
    std::vector<frame::StationLabel> plain;
    for (const Case c : {Case{1080, 0, 6}, Case{1080, 10, 6}, Case{1080, 14, 8}, Case{2160, 14, 8}}) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.outline);
        const double s = c.height / 1080.0;
        const auto labels = frame::placeStationLabels(inter(), r, {"Hamburg", "Rom"}, flatView(c.height), s, c.outline);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0].text, "Hamburg");
        // The station (0, 0) sits in the middle of the frame; the origin is 13 s right of and above it.
        EXPECT_DOUBLE_EQ(labels[0].position.x, c.height * 16 / 9 / 2.0 + 13 * s);
        EXPECT_DOUBLE_EQ(labels[0].position.y, c.height / 2.0 - 13 * s);
        EXPECT_DOUBLE_EQ(labels[1].position.x, c.height * 16 / 9 / 4.0 + 13 * s);
        if (c.height == 1080 && c.outline == 0) {
            plain = labels;
            continue;
        }
        if (c.height != 1080) continue;
        // The same text at the same size: only the growth differs from the plain labels.
        const double more = c.growth - 6;
        EXPECT_NEAR(labels[0].box.x0, plain[0].box.x0 - more, 1e-9);
        EXPECT_NEAR(labels[0].box.y0, plain[0].box.y0 - more, 1e-9);
        EXPECT_NEAR(labels[0].box.x1, plain[0].box.x1 + more, 1e-9);
        EXPECT_NEAR(labels[0].box.y1, plain[0].box.y1 + more, 1e-9);
    }
    // The text of the larger frame is twice as large.
    const auto big = frame::placeStationLabels(inter(), r, {"Hamburg", "Rom"}, flatView(2160), 2, 0);
    ASSERT_EQ(big.size(), 2u);
    EXPECT_NEAR(big[0].box.width(), 2 * plain[0].box.width(), 2.0);
    EXPECT_NEAR(big[0].box.height(), 2 * plain[0].box.height(), 2.0);
}

TEST(StationLabels, OnlyStationsThatProjectAndHaveANameGetALabel) {
    ot::View globe = flatView(1080);
    globe.projection = ot::kProjectionGlobe;
    globe.scale = 1;
    // (180, 0) lies on the far side of the globe; the third station has no name.
    const auto labels =
        frame::placeStationLabels(inter(), route({{0, 0}, {180, 0}, {10, 0}}), {"Vorn", "Hinten"}, globe, 1, 0);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "Vorn");
}

}  // namespace
