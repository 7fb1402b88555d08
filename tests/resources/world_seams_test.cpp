// Neighbouring countries drawn into one fill meet in seams that the fill leaves out: on the
// committed world data, in every kind of view, the fill must come out as it does without them,
// but for the edge pixels along the shared borders.

#include <gtest/gtest.h>

#include "resources_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/map/ring_path.hpp"
#include "ot/context.hpp"
#include "ot/dataset.hpp"
#include "ot/image.hpp"
#include "ot/path.hpp"
#include "ot/projector.hpp"

namespace ot {
namespace {

View viewOf(int32_t projection, double lon, double lat, double scale) {
    View v;
    v.projection = projection;
    v.width = 960;
    v.height = 540;
    v.lon = lon;
    v.lat = lat;
    v.scale = scale;
    return v;
}

int countSeams(const Path& path) {
    int n = 0;
    for (PathCommand c : path.commands()) n += c == PathCommand::Seam;
    return n;
}

TEST(WorldSeams, FillsComeOutAsWithoutSeamsButAlongSharedBorders) {
    for (const int level : {110, 50}) {
        SCOPED_TRACE(level);
        const std::string file = resourcesDir() + "/ne_" + std::to_string(level) + "m.otd";
        if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is missing";
        Dataset land;
        std::string err;
        ASSERT_TRUE(land.load(file, &err)) << err;
        View tilted = viewOf(kProjectionEquirectangular, 10, 45, 3);
        tilted.tiltX = 0.4;
        View turned = viewOf(kProjectionMercator, 100, 30, 2);
        turned.rotation = 30;
        struct Case {
            const char* what;
            View view;
        };
        const Case cases[] = {
            {"whole flat world", viewOf(kProjectionEquirectangular, 0, 0, 1)},
            {"flat across the antimeridian", viewOf(kProjectionEquirectangular, 175, 0, 1.5)},
            {"Europe", viewOf(kProjectionEquirectangular, 15, 50, 6)},
            {"Mercator, turned", turned},
            {"tilted", tilted},
            {"globe over Europe", viewOf(kProjectionGlobe, 10, 50, 1)},
            {"globe over the Pacific", viewOf(kProjectionGlobe, -170, 10, 1.2)},
        };
        // Every country but Germany in one fill, as the map draws its plain countries.
        SeamSet seams;
        for (const CountryRecord& r : land.records) seams.inFill.push_back(std::string(land.str(r.name)) != "Germany");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            seams.drawn.clear();  // what it knows holds for one view
            const Projector projector(c.view);
            Path withSeams;
            Path without;
            std::vector<Point> scratch;
            for (size_t i = 0; i < land.records.size(); ++i) {
                if (!seams.inFill[i]) continue;
                appendCountry(&withSeams, land, land.records[i], projector, &scratch, nullptr, kDefaultReachPx, nullptr,
                              &seams);
                appendCountry(&without, land, land.records[i], projector, &scratch, nullptr);
            }
            EXPECT_GT(countSeams(withSeams), 20);
            EXPECT_LT(withSeams.commandCount(), without.commandCount());
            Image a(c.view.width, c.view.height);
            Image b(c.view.width, c.view.height);
            Context(a).fillPath(withSeams, 0xFFFFFFFFu);
            Context(b).fillPath(without, 0xFFFFFFFFu);
            // A seam without its twin would leave a whole stretch of land filled wrongly, far
            // more pixels than the edge pixels of a border: count what changes by a half.
            int apart = 0;
            for (int y = 0; y < c.view.height; ++y) {
                for (int x = 0; x < c.view.width; ++x) {
                    const int ca = static_cast<int>(a.pixelAt(x, y) >> 24);
                    const int cb = static_cast<int>(b.pixelAt(x, y) >> 24);
                    apart += std::abs(ca - cb) > 128;
                }
            }
            EXPECT_LT(apart, c.view.width * c.view.height / 5000);
        }
    }
}

}  // namespace
}  // namespace ot
