// Halos of names on a light look, whole frames through the host: a name that reads on the land it
// stands on keeps that land's tone around its letters, at HD and at 4K alike; no border, line or
// other name's frame under it turns its halo into a grey plate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "instance_test_support.hpp"
#include "taken_space.hpp"

using namespace instancetest;
using takenspace::Frame;
using takenspace::Taken;

namespace {

int distance(const ofxhost::Image& image, int x, int y, uint32_t rgb) {
    int most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(static_cast<int>(image.sample(x, y, c)) - static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF)));
    return most;
}

// The colour most pixels of the box show in the frame without names: the ground the name stands on.
uint32_t groundOf(const ofxhost::Image& off, int x0, int y0, int x1, int y1) {
    std::map<uint32_t, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ++counts[static_cast<uint32_t>(off.sample(x, y, 0)) << 16 | static_cast<uint32_t>(off.sample(x, y, 1)) << 8 |
                     static_cast<uint32_t>(off.sample(x, y, 2))];
    return std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
               return a.second < b.second;
           })->first;
}

// Pixels around the measured names' letters (not the letters, not the places' dots, not in the box
// of a name left unmeasured) that the names made farther from the ground under them than they
// were: a halo in another tone than its ground.
int platePixels(const Frame& taken, const Frame& unmeasured, const ofxhost::Image& on, const ofxhost::Image& letters,
                const ofxhost::Image& off, double s) {
    const int w = on.width();
    const int h = on.height();
    // Letters in magenta, their edges included.
    auto touched = [&](int x, int y) {
        return (letters.sample(x, y, 0) + letters.sample(x, y, 2)) / 2 - letters.sample(x, y, 1) > 12;
    };
    auto inBox = [](const Taken& t, int x, int y) { return x + 1 >= t.x0 && x <= t.x1 && y + 1 >= t.y0 && y <= t.y1; };
    auto leftOut = [&](int x, int y) {
        return std::any_of(taken.begin(), taken.end(), [&](const Taken& t) { return t.kind == "dot" && inBox(t, x, y); }) ||
               std::any_of(unmeasured.begin(), unmeasured.end(), [&](const Taken& t) { return inBox(t, x, y); });
    };
    const int reach = static_cast<int>(std::ceil(4 * s));
    int count = 0;
    for (const Taken& t : taken) {
        if (t.kind != "text") continue;
        const int x0 = std::max(0, static_cast<int>(t.x0) - reach);
        const int y0 = std::max(0, static_cast<int>(t.y0) - reach);
        const int x1 = std::min(w, static_cast<int>(t.x1) + reach);
        const int y1 = std::min(h, static_cast<int>(t.y1) + reach);
        if (x0 >= x1 || y0 >= y1) continue;
        const uint32_t ground = groundOf(off, x0, y0, x1, y1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += !touched(x, y) && !leftOut(x, y) && distance(on, x, y, ground) > distance(off, x, y, ground) + 24;
    }
    return count;
}

struct View {
    const char* name;
    int width;
    int height;
    bool boxes;
};

// The plate pixels of the atlas look's view of central Europe around its names, against the same
// frame without names, and how many names were measured. With label frames only the places are:
// the framed country names (those the frame without places writes too) are left out.
std::string plates(const View& v) {
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& i, std::string& out) {
        i.setValue("preset", {2});
        i.setValue("lon", {12});
        i.setValue("lat", {50});
        i.setValue("zoom", {2.2});
        i.setValue("showLabels", {1});
        i.setValue("placesShow", {1});
        i.setValue("labelBoxes", {v.boxes ? 1.0 : 0.0});
        std::vector<ofxhost::Image> images;
        const Frame taken = takenspace::takenSpace(i, {0}, v.width, v.height, &images).at(0);
        const std::vector<double> label = i.value("labelColour", 0);
        i.setValue("labelColour", {1, 0, 1, 1});
        i.setValue("placesTextColour", {1, 0, 1, 1});
        const ofxhost::Image letters = renderFrame(i, 0, v.width, v.height);
        i.setValue("labelColour", label);
        i.setValue("placesShow", {0});
        const Frame kept = v.boxes ? takenspace::takenSpace(i, {0}, v.width, v.height).at(0) : Frame{};
        i.setValue("showLabels", {0});
        const ofxhost::Image off = renderFrame(i, 0, v.width, v.height);
        Frame measured;
        Frame unmeasured;
        for (const Taken& t : taken) {
            const bool isKept = t.kind == "text" && std::any_of(kept.begin(), kept.end(), [&](const Taken& k) {
                return k.text == t.text;
            });
            (isKept ? unmeasured : measured).push_back(t);
        }
        const int texts = static_cast<int>(std::count_if(measured.begin(), measured.end(), [](const Taken& t) {
            return t.kind == "text";
        }));
        out = std::to_string(platePixels(measured, unmeasured, images.at(0), letters, off, v.height / 1080.0)) + " " +
              std::to_string(texts);
    });
    return o.out;
}

TEST(LabelHaloTone, NoGreyPlatesOnTheAtlasLook) {
    const View views[] = {
        {"1920 x 1080", 1920, 1080, false},
        {"3840 x 2160", 3840, 2160, false},
        {"1920 x 1080, label frames", 1920, 1080, true},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        int plate = -1;
        int texts = 0;
        ASSERT_EQ(std::sscanf(plates(v).c_str(), "%d %d", &plate, &texts), 2);
        std::printf("%s: %d plate pixels around %d names\n", v.name, plate, texts);
        EXPECT_GT(texts, 10);
        EXPECT_LE(plate, 0);
    }
}

}  // namespace
