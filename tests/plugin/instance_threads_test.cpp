// Eight frames render at once while another thread changes parameters and reloads the regional
// map; every frame draws text (country labels, world places, station labels and credits), so the
// shared fonts and shapers are exercised too. Run in the ThreadSanitizer build as well.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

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

// Frames of two sizes at once on six threads, each equal to the same frame rendered alone: a frame
// image kept from an earlier frame, or freed when the size changes, never shows in another.
TEST(InstanceThreads, KeptFrameImagesAcrossSizesAndThreadsGiveTheSerialFrames) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("fillWater", {0});  // a transparent sea: stale pixels would show
        const int sizes[2][2] = {{200, 112}, {120, 68}};
        std::vector<ofxhost::Image> serial;
        for (const auto& size : sizes) {
            serial.emplace_back(size[0], size[1], ofxhost::Depth::Byte);
            if (instance.render(0, serial.back()) != kOfxStatOK) out += "serial failed ";
        }
        std::atomic<int> failures{0};
        std::atomic<int> different{0};
        std::vector<std::thread> renders;
        for (int i = 0; i < 6; ++i)
            renders.emplace_back([&, i] {
                for (int k = 0; k < 4; ++k) {
                    const int which = (i + k / 2) % 2;
                    ofxhost::Image image(sizes[which][0], sizes[which][1], ofxhost::Depth::Byte);
                    if (instance.render(0, image) != kOfxStatOK) {
                        ++failures;
                    } else if (std::memcmp(image.data(), serial[which].data(),
                                           static_cast<size_t>(image.rowBytes()) * image.height()) != 0) {
                        ++different;
                    }
                }
            });
        for (auto& t : renders) t.join();
        out += std::to_string(failures.load()) + " " + std::to_string(different.load());
    });
    EXPECT_EQ(o.out, "0 0");
    EXPECT_EQ(o.logged("render t=").size(), 26u);
}

}  // namespace
