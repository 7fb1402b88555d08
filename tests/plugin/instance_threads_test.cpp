// Eight frames render at once while another thread changes parameters and reloads the regional
// map; run in the ThreadSanitizer build as well.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "instance_test_support.hpp"

using namespace instancetest;

namespace {

TEST(InstanceThreads, EightRendersBesideChangesAndRegionReloads) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("regionSource", {4});
        instance.setValue("routeShow", {1});
        instance.setValue("routeMode", {1});
        instance.setString("routeStations", "HafenCity (Beispiel), Pinneberg (Beispiel)");
        std::atomic<bool> rendering{true};
        std::atomic<int> failures{0};
        std::thread changer([&] {
            int round = 0;
            while (rendering.load()) {
                instance.pressButton("regionReload");
                instance.setValue("zoom", {static_cast<double>(round % 5)});
                instance.setString("routeStations", round % 2 ? "HafenCity (Beispiel), Altona (Beispiel)"
                                                              : "HafenCity (Beispiel), Pinneberg (Beispiel)");
                instance.setValue("regionSource", {round % 3 == 0 ? 0.0 : 4.0});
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
        out = std::to_string(failures.load());
    });
    EXPECT_EQ(o.out, "0");
    EXPECT_EQ(o.logged("render t=").size(), 16u);
    EXPECT_TRUE(o.logged("Ausnahme").empty());
}

}  // namespace
