// Eight frames render at once while another thread changes parameters and reloads the regional
// map; every frame draws text (country labels, world places, station labels and credits), so the
// shared fonts and shapers are exercised too. Run in the ThreadSanitizer build as well.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "instance_test_support.hpp"

using namespace instancetest;

namespace {

// How often each frame step ran, from the steps bundle's record.
std::map<std::string, int> stepCounts(const std::string& file) {
    std::map<std::string, int> counts;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) ++counts[line];
    return counts;
}

TEST(InstanceThreads, EightRendersWithTextBesideChangesAndRegionReloads) {
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [](ofxhost::Instance& instance, std::string& out) {
        // The example route brings its regional map, station labels and credits.
        instance.pressButton("routeExample");
        for (const char* name : {"showLabels", "placesShow", "showMapCredits", "routeShow"})
            instance.setValue(name, {1});
        instance.setValue("placesMinPop", {0});
        const std::string steps = std::string(std::getenv("HOME")) + "/steps.txt";
        ::setenv("ORBITERRA_FRAME_STEPS", steps.c_str(), 1);

        std::atomic<bool> rendering{true};
        std::atomic<int> failures{0};
        std::thread changer([&] {
            int round = 0;
            while (rendering.load()) {
                instance.pressButton("regionReload");
                instance.setValue("zoom", {static_cast<double>(round % 5)});
                instance.setValue("labelSize", {round % 2 ? 14.0 : 22.0});
                instance.setValue("regionStyle", {static_cast<double>(round % 2)});
                ++round;
            }
        });
        std::vector<std::thread> renders;
        for (int i = 0; i < 8; ++i)
            renders.emplace_back([&, i] {
                for (int k = 0; k < 2; ++k) {
                    ofxhost::Image image(320, 180, ofxhost::Depth::Byte);
                    if (instance.render(i * 2 + k, image) != kOfxStatOK) ++failures;
                }
            });
        for (auto& t : renders) t.join();
        rendering = false;
        changer.join();
        ::unsetenv("ORBITERRA_FRAME_STEPS");

        out = std::to_string(failures.load());
        const std::map<std::string, int> counts = stepCounts(steps);
        for (const char* step : {"country labels", "world places", "station labels", "credits B"}) {
            const auto found = counts.find(step);
            out += std::string(" ") + step + "=" + std::to_string(found == counts.end() ? 0 : found->second);
        }
    });
    EXPECT_EQ(o.out, "0 country labels=16 world places=16 station labels=16 credits B=16");
    EXPECT_EQ(o.logged("render t=").size(), 16u);
    EXPECT_TRUE(o.logged("Ausnahme").empty());
}

}  // namespace
