// Country names as the real bundle writes them over a table of views: each shown name covers its
// own label point and most of the land under it is its own country, or, where a city's name holds
// the point, lies almost wholly on its own land. Whose land lies under a
// name is read from the shipped countries: a grid of points over the name's box, each tested
// against the countries' outlines as the frame projects them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstdint>
#include <functional>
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

// The sample grid over a name's box.
constexpr int kRows = 6;
constexpr int kColumns = 24;

struct Ring {
    std::vector<ot::Vec2> points;
    ot::Box bounds{1e300, 1e300, -1e300, -1e300};
};

// Every closed ring of every country on the frame, each record's rings in a list of their own.
std::vector<std::vector<Ring>> projectedCountries(const ot::Dataset& data, const ot::Projector& projector,
                                                  const ot::View& view) {
    std::vector<std::vector<Ring>> out(data.records.size());
    std::vector<ot::Point> points;
    for (size_t i = 0; i < data.records.size(); ++i) {
        const ot::CountryRecord& r = data.records[i];
        for (uint64_t k = r.firstRing; k < uint64_t{r.firstRing} + r.ringCount && k < data.rings.size(); ++k) {
            if (data.rings[k].flags & ot::kRingOpen) continue;
            data.decodeRing(data.rings[k], &points);
            Ring ring;
            double lon = view.lon;
            bool seen = false;
            for (const ot::Point& p : points) {
                // Each point on the side of the previous one, the first by the view's centre.
                lon = ot::Projector::unwrapLon(p.lon, lon);
                double x = 0, y = 0;
                seen |= projector.projectClamped(lon, p.lat, &x, &y);
                ring.points.push_back({x, y});
                ring.bounds = {std::min(ring.bounds.x0, x), std::min(ring.bounds.y0, y), std::max(ring.bounds.x1, x),
                               std::max(ring.bounds.y1, y)};
            }
            // A ring wholly behind the globe lies on its rim and holds nothing.
            if (seen && ring.points.size() >= 3) out[i].push_back(std::move(ring));
        }
    }
    return out;
}

// The first country whose rings hold (x, y) an odd number of times; -1 for water.
int countryAt(const std::vector<std::vector<Ring>>& countries, double x, double y) {
    for (size_t i = 0; i < countries.size(); ++i) {
        bool inside = false;
        for (const Ring& ring : countries[i]) {
            if (x < ring.bounds.x0 || x > ring.bounds.x1 || y < ring.bounds.y0 || y > ring.bounds.y1) continue;
            const std::vector<ot::Vec2>& p = ring.points;
            for (size_t a = 0, b = p.size() - 1; a < p.size(); b = a++)
                if ((p[a].y > y) != (p[b].y > y) && x < p[a].x + (y - p[a].y) * (p[b].x - p[a].x) / (p[b].y - p[a].y))
                    inside = !inside;
        }
        if (inside) return static_cast<int>(i);
    }
    return -1;
}

const char* displayName(const ot::Dataset& data, const ot::CountryRecord& r) {
    const char* local = data.str(r.localName);
    return local[0] != '\0' ? local : data.str(r.name);
}

// The country a text names: same name (in capitals or not), and no place's dot at its point. A
// name keeps the point of the coarsest level that has it, so the point is not compared.
int namedCountry(const ot::Dataset& data, const Frame& frame, const Taken& t) {
    for (const Taken& d : frame)
        if (d.kind == "dot" && std::fabs((d.x0 + d.x1) / 2 - t.anchorX) < 1e-3 &&
            std::fabs((d.y0 + d.y1) / 2 - t.anchorY) < 1e-3)
            return -1;
    for (size_t i = 0; i < data.records.size(); ++i)
        if (ot::upperUtf8(displayName(data, data.records[i])) == ot::upperUtf8(t.text)) return static_cast<int>(i);
    return -1;
}

// "names off": the number of country names and the names off their own country, each with the
// samples of its box on its own land and on land at all.
std::string countryNamesOff(const Frame& frame, const FrameView& fv) {
    ot::Dataset data;
    std::string err;
    const std::string file = std::string(ORBITERRA_TEST_RESOURCES_DIR) + "/ne_" + std::to_string(fv.level) + "m.otd";
    if (!data.load(file, &err)) return "no data: " + err;
    const ot::Projector projector(fv.view);
    const std::vector<std::vector<Ring>> countries = projectedCountries(data, projector, fv.view);
    int names = 0;
    std::string off;
    for (const Taken& t : frame) {
        if (t.kind != "text") continue;
        const int self = namedCountry(data, frame, t);
        if (self < 0) continue;
        ++names;
        const bool coversPoint = t.anchorX >= t.x0 && t.anchorX <= t.x1 && t.anchorY >= t.y0 && t.anchorY <= t.y1;
        int own = 0;
        int land = 0;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const double x = t.x0 + (t.x1 - t.x0) * (c + 0.5) / kColumns;
                const double y = t.y0 + (t.y1 - t.y0) * (r + 0.5) / kRows;
                const int at = countryAt(countries, x, y);
                land += at >= 0;
                own += at == self;
            }
        }
        // Off its point, a name must lie almost wholly on its own land (the engine asks 80 % of its
        // rows; a quarter allows for the sampling here).
        const bool whollyOwn = 4 * own >= 3 * kRows * kColumns;
        if (!(coversPoint && 2 * own >= land) && !whollyOwn)
            off += " " + t.text + (coversPoint ? "" : " (off its point)") + " " + std::to_string(own) + "/" +
                   std::to_string(land);
    }
    return std::to_string(names) + " names, off:" + off;
}

void view(ofxhost::Instance& i, double lon, double lat, double zoom) {
    i.setValue("lon", {lon});
    i.setValue("lat", {lat});
    i.setValue("zoom", {zoom});
}

// The studio map view over Europe with cities; `enlarged` names at the given label size, city
// names twice as large, outlines of 4 and capitals.
std::function<void(ofxhost::Instance&)> studioEurope(double zoom, double labelSize = 0) {
    return [=](ofxhost::Instance& i) {
        i.setValue("preset", {8});
        view(i, 12, 50, zoom);
        i.setValue("placesShow", {1});
        if (labelSize > 0) {
            i.setValue("labelSize", {labelSize});
            i.setValue("placesTextSize", {2});
            i.setValue("labelOutline", {4});
            i.setValue("placesOutline", {4});
            i.setValue("labelUpper", {1});
        }
    };
}

struct Case {
    const char* name;
    std::function<void(ofxhost::Instance&)> setUp;
    int width;
    int height;
    int fewest;  // names the frame must show at least
};

TEST(CountryNames, EachNameStandsOnItsOwnCountry) {
    const Case cases[] = {
        {"portrait, studio map view", studioEurope(2.5), 1080, 1920, 20},
        {"landscape, enlarged names 2.5", studioEurope(2.2, 2.5), 1920, 1080, 12},
        {"landscape, enlarged names 2", studioEurope(2.2, 2), 1920, 1080, 12},
        {"square, enlarged names 2",  studioEurope(2.5, 2), 1080, 1080, 8},
        {"atlas, boxed names",
         [](ofxhost::Instance& i) {
             i.setValue("preset", {2});
             i.setValue("labelBoxes", {1});
             i.setValue("placesShow", {1});
             view(i, 12, 50, 2.2);
         },
         1920, 1080, 12},
        {"globe over South America",
         [](ofxhost::Instance& i) {
             i.setValue("projection", {2});
             view(i, -60, -15, 1);
         },
         1280, 720, 5},
        {"globe over Europe",
         [](ofxhost::Instance& i) {
             i.setValue("projection", {2});
             i.setValue("placesShow", {1});
             view(i, 15, 48, 1.5);
         },
         1280, 720, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& i, std::string& out) {
            c.setUp(i);
            i.setValue("showLabels", {1});
            std::vector<FrameView> views;
            const Frame frame = takenspace::takenSpace(i, {0}, c.width, c.height, nullptr, &views).at(0);
            out = views.size() == 1 ? countryNamesOff(frame, views[0]) : "no view";
        });
        std::printf("%s: %s\n", c.name, o.out.c_str());
        EXPECT_GE(std::atoi(o.out.c_str()), c.fewest);
        EXPECT_NE(o.out.find(" names, off:"), std::string::npos);
        EXPECT_EQ(o.out.substr(o.out.find(" names, off:") + 12), "");
    }
}

}  // namespace
