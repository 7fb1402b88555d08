// The example route's road map through the host, in frames of every shape: each frame fitted to
// the route by the example's own button shows the roads that belong to its scale, the portrait and
// square ones as well as the landscape ones.
#include <gtest/gtest.h>

#include <string>

#include "instance_test_support.hpp"

using namespace instancetest;

namespace {

// Pixels of the road cores, painted in a colour nothing else of the frame has.
int roadPixels(int width, int height) {
    ofxhost::InstanceOptions options;
    options.projectWidth = width;
    options.projectHeight = height;
    int count = -1;
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, options, [&](ofxhost::Instance& instance, std::string& out) {
        instance.pressButton("routeExample");
        instance.setValue("routeProgress", {0.5});
        instance.setValue("regionCustomColours", {1});
        instance.setValue("regionRoadColour", {1, 0, 1, 1});
        const ofxhost::Image image = renderFrame(instance, 0, width, height);
        int n = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (image.normalised(x, y, 0) > 0.7 && image.normalised(x, y, 1) < 0.35 &&
                    image.normalised(x, y, 2) > 0.7)
                    ++n;
            }
        }
        out = std::to_string(n);
    });
    if (!o.out.empty()) count = std::stoi(o.out);
    return count;
}

TEST(ExampleRouteRoads, EveryFrameShapeShowsItsRoads) {
    struct Case {
        int width;
        int height;
        int landscapeWidth;  // the landscape frame of the same shorter side
        int landscapeHeight;
    };
    const Case cases[] = {
        {1080, 1920, 1920, 1080},
        {1080, 1080, 1920, 1080},
        {720, 1280, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const int landscape = roadPixels(c.landscapeWidth, c.landscapeHeight);
        const int shaped = roadPixels(c.width, c.height);
        // The landscape frame shows the main road along the route over most of its length.
        EXPECT_GT(landscape, 5 * c.landscapeHeight / 3) << landscape;
        // The route spans less of a narrower frame, so its roads take fewer pixels, but not none.
        EXPECT_GT(shaped, landscape / 5) << shaped << " against " << landscape;
    }
}

}  // namespace
