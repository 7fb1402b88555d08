// Country names on the globe as the real bundle writes them: every country far larger than its
// name, whose label point lies well inside the frame and the disc and under no other
// name, is named, as on the flat map; Russia, across 180 degrees, among them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <ot/case_fold.hpp>
#include <ot/dataset.hpp>
#include <ot/labels.hpp>
#include <ot/projector.hpp>

#include "instance_test_support.hpp"
#include "taken_space.hpp"

using namespace instancetest;
using takenspace::Frame;
using takenspace::FrameView;
using takenspace::Taken;

namespace {

// Room a letter of a country's name takes at most on these frames, in square pixels; a country
// this many times as large as its name is sure to be larger than it.
constexpr double kLetterArea = 14.0 * 24.0;
constexpr double kLarger = 4.0;
// Label points this share of the frame's height from its edges and the disc's rim or closer are
// left to the rules of the edge.
constexpr double kInner = 0.1;

const char* displayName(const ot::Dataset& data, const ot::CountryRecord& r) {
    const char* local = data.str(r.localName);
    return local[0] != '\0' ? local : data.str(r.name);
}

// The area on the frame of the record's outlines where they face the viewer; points behind the
// globe lie on its rim.
double visibleArea(const ot::Dataset& data, const ot::CountryRecord& r, const ot::Projector& projector) {
    std::vector<ot::Point> points;
    double area = 0.0;
    for (uint64_t k = r.firstRing; k < uint64_t{r.firstRing} + r.ringCount && k < data.rings.size(); ++k) {
        const ot::RingRecord& ring = data.rings[k];
        if (ring.flags & ot::kRingOpen) continue;
        data.decodeRing(ring, &points);
        double sum = 0.0;
        double px = 0.0, py = 0.0;
        for (size_t i = 0; i <= points.size(); ++i) {
            double x = 0.0, y = 0.0;
            const ot::Point& p = points[i % points.size()];
            projector.projectClamped(p.lon, p.lat, &x, &y);
            if (i > 0) sum += px * y - x * py;
            px = x;
            py = y;
        }
        area += (ring.flags & ot::kRingHole ? -0.5 : 0.5) * std::fabs(sum);
    }
    return area;
}

// "missing:" and the large countries of the frame left unnamed.
std::string largeCountriesUnnamed(const Frame& frame, const FrameView& fv) {
    ot::Dataset data;
    std::string err;
    const std::string file = std::string(ORBITERRA_TEST_RESOURCES_DIR) + "/ne_" + std::to_string(fv.level) + "m.otd";
    if (!data.load(file, &err)) return "no data: " + err;
    const ot::View& view = fv.view;
    const ot::Projector projector(view);
    const double margin = kInner * view.height;
    std::string missing;
    int large = 0;
    for (const ot::CountryRecord& r : data.records) {
        const std::string name = displayName(data, r);
        double x = 0.0, y = 0.0;
        if (name.empty() || !projector.project(r.labelLon, r.labelLat, &x, &y)) continue;
        if (x < margin || y < margin || x > view.width - margin || y > view.height - margin) continue;
        // Well inside the disc: the name is not bent off its land there.
        const double rim = std::hypot(x - view.width / 2.0, y - view.height / 2.0);
        if (rim > projector.globeRadius - margin) continue;
        if (visibleArea(data, r, projector) < kLarger * kLetterArea * static_cast<double>(name.size())) continue;
        ++large;
        bool named = false;
        bool covered = false;
        for (const Taken& t : frame) {
            if (t.kind != "text") continue;
            if (ot::upperUtf8(t.text) == ot::upperUtf8(name)) named = true;
            else if (x >= t.x0 && x <= t.x1 && y >= t.y0 && y <= t.y1) covered = true;
        }
        if (!named && !covered) missing += " " + name;
    }
    return std::to_string(large) + " large, missing:" + missing;
}

struct Case {
    const char* name;
    int look;  // preset
    double lon;
    double lat;
    double zoom;
};

TEST(GlobeCountryNames, EveryLargeCountryIsNamed) {
    const Case cases[] = {
        {"Russia, whole", 0, 100, 55, -0.5}, {"Russia", 0, 100, 55, 0},     {"Siberia", 0, 100, 55, 1},
        {"Siberia, close", 0, 100, 55, 2},   {"Moscow", 0, 40, 55, 0.8},    {"North America", 0, -100, 45, 0.5},
        {"Africa", 0, 20, 5, 1},           {"Australia", 0, 130, -25, 0.5}, {"South America", 0, -60, -15, 1},
        {"Night side", 6, 130, 60, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& i, std::string& out) {
            i.setValue("preset", {static_cast<double>(c.look)});
            i.setValue("projection", {2});
            i.setValue("lon", {c.lon});
            i.setValue("lat", {c.lat});
            i.setValue("zoom", {c.zoom});
            i.setValue("showLabels", {1});
            std::vector<FrameView> views;
            const Frame frame = takenspace::takenSpace(i, {0}, 1920, 1080, nullptr, &views).at(0);
            out = views.size() == 1 ? largeCountriesUnnamed(frame, views[0]) : "no view";
        });
        std::printf("%s: %s\n", c.name, o.out.c_str());
        ASSERT_NE(o.out.find(" large, missing:"), std::string::npos) << o.out;
        EXPECT_GE(std::atoi(o.out.c_str()), 1);
        EXPECT_EQ(o.out.substr(o.out.find(" large, missing:") + 16), "");
    }
}

}  // namespace
