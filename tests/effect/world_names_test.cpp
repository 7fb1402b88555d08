// Country names and world places through the host: a view shows the same names as a still, in
// an animation of any length, in HD or 4K and at any render scale; along zooms, a flight and a
// pan no name flashes up for a few frames; country names come before the places; the
// information box takes away only the names it covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/name_flashes.hpp"
#include "instance_test_support.hpp"
#include "taken_space.hpp"

using namespace instancetest;

namespace {

using nameflashes::flashes;
using takenspace::Frame;
using takenspace::Taken;
using takenspace::takenSpace;
using ViewSetup = std::function<void(ofxhost::Instance&)>;

void atlasView(ofxhost::Instance& i, double lon, double lat, double zoom) {
    i.setValue("preset", {2});
    i.setValue("showLabels", {1});
    i.setValue("placesShow", {1});
    i.setValue("lon", {lon});
    i.setValue("lat", {lat});
    i.setValue("zoom", {zoom});
}

std::vector<double> framesUpTo(int last) {
    std::vector<double> times;
    for (int t = 0; t <= last; ++t) times.push_back(t);
    return times;
}

// The texts of a frame, sorted.
std::vector<std::string> textsOf(const Frame& frame) {
    std::vector<std::string> texts;
    for (const Taken& t : frame)
        if (t.kind == "text") texts.push_back(t.text);
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "|";
    return out;
}

// The bytes of a rendered frame, as text to compare across scenarios.
std::string bytesOf(const ofxhost::Image& image) {
    const char* data = static_cast<const char*>(image.data());
    return std::string(data, data + static_cast<size_t>(image.rowBytes()) * image.height());
}

struct Animation {
    const char* name;
    ViewSetup still;                           // everything but the moving value
    std::vector<const char*> keyed;        // the values keyed from the first frame to the last
    std::vector<std::pair<double, double>> fromTo;
    int last;                              // the last frame
};

std::vector<Animation> animations() {
    return {
        {"zoom into Italy", [](ofxhost::Instance& i) { atlasView(i, 12.5, 42, 2); }, {"zoom"}, {{2, 6}}, 71},
        {"zoom out of Africa", [](ofxhost::Instance& i) { atlasView(i, 20, 5, 5); }, {"zoom"}, {{5, 1}}, 95},
        {"pan along 48 N", [](ofxhost::Instance& i) { atlasView(i, 0, 48, 3); }, {"lon"}, {{0, 25}}, 47},
        {"flight Hamburg to Rome",
         [](ofxhost::Instance& i) {
             atlasView(i, 10, 50, 3);
             i.setValue("flyActive", {1});
             i.setString("flyFrom", "Hamburg");
             i.setString("flyTo", "Rom");
         },
         {"flyProgress"}, {{0, 1}}, 47},
        {"example route growing",
         [](ofxhost::Instance& i) {
             i.pressButton("routeExample");
             i.setValue("showLabels", {1});
             i.setValue("placesShow", {1});
         },
         {"routeProgress"}, {{0, 1}}, 47},
    };
}

void animate(ofxhost::Instance& i, const Animation& a) {
    a.still(i);
    for (size_t k = 0; k < a.keyed.size(); ++k) {
        i.setKey(a.keyed[k], 0, {a.fromTo[k].first});
        i.setKey(a.keyed[k], a.last, {a.fromTo[k].second});
    }
}

// The keyed values at frame t, written exactly.
std::string valuesAt(ofxhost::Instance& i, const Animation& a, double t) {
    std::string out;
    for (const char* name : a.keyed) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g ", i.value(name, t).at(0));
        out += text;
    }
    return out;
}

TEST(WorldNames, AnAnimationsFrameIsTheStillOfItsView) {
    for (const Animation& a : animations()) {
        SCOPED_TRACE(a.name);
        const std::vector<double> times{double(a.last / 3), double(2 * a.last / 3)};
        std::string values;
        const Outcome animated = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& i, std::string& out) {
            animate(i, a);
            for (double t : times) out += valuesAt(i, a, t) + "\n";
            for (double t : times) out += bytesOf(renderFrame(i, t, 960, 540));
        });
        std::istringstream read(animated.out);
        std::vector<std::vector<double>> at(times.size());
        for (auto& v : at) {
            std::string line;
            std::getline(read, line);
            std::istringstream numbers(line);
            for (double x; numbers >> x;) v.push_back(x);
            ASSERT_EQ(v.size(), a.keyed.size());
        }
        const std::string animatedBytes = animated.out.substr(static_cast<size_t>(read.tellg()));
        const Outcome stills = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& i, std::string& out) {
            a.still(i);
            for (size_t k = 0; k < times.size(); ++k) {
                for (size_t n = 0; n < a.keyed.size(); ++n) i.setValue(a.keyed[n], {at[k][n]});
                out += bytesOf(renderFrame(i, times[k], 960, 540));
            }
        });
        ASSERT_EQ(animatedBytes.size(), 2u * 960 * 540 * 4);
        EXPECT_TRUE(animatedBytes == stills.out);
    }
}

TEST(WorldNames, AFrameIsTheSameWhateverViewsCameBeforeIt) {
    // Every place of every level. Names are worked out as frames ask for them: a world view needs
    // only the coarser levels' places, a view elsewhere other places, a view beside it some of
    // this view's and of those they hang on.
    struct Before {
        const char* name;
        std::vector<std::array<double, 3>> views;  // lon, lat, zoom
    };
    const Before befores[] = {
        {"a world view", {{10, 50, 1}}},
        {"a view elsewhere, then one beside", {{-75, 40, 3}, {22, 46, 3}}},
        {"views around it", {{0, 56, 3.5}, {20, 42, 2.7}, {8, 47, 4}}},
    };
    const auto view = [](ofxhost::Instance& i, double lon, double lat, double zoom) {
        atlasView(i, lon, lat, zoom);
        i.setValue("placesMinPop", {0});
    };
    const Outcome alone = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& i, std::string& out) {
        view(i, 10, 50, 3);
        out += bytesOf(renderFrame(i, 0, 960, 540));
    });
    ASSERT_EQ(alone.out.size(), 960u * 540 * 4);
    for (const Before& before : befores) {
        SCOPED_TRACE(before.name);
        const Outcome after = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& i, std::string& out) {
            for (const auto& [lon, lat, zoom] : before.views) {
                view(i, lon, lat, zoom);
                renderFrame(i, 0, 960, 540);
            }
            view(i, 10, 50, 3);
            out += bytesOf(renderFrame(i, 0, 960, 540));
        });
        EXPECT_TRUE(after.out == alone.out);
    }
}

TEST(WorldNames, ASpinningGlobesFrameDoesNotHangOnTheClipsLength) {
    std::vector<std::string> frames;
    for (const double duration : {59.0, 29.0}) {
        ofxhost::InstanceOptions options;
        options.duration = duration;
        const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, options, [&](ofxhost::Instance& i, std::string& out) {
            i.setValue("showLabels", {1});
            i.setValue("placesShow", {1});
            i.setValue("projection", {2});
            i.setValue("globeSpin", {20});
            out = bytesOf(renderFrame(i, 26, 1280, 720));
        });
        frames.push_back(o.out);
    }
    ASSERT_EQ(frames[0].size(), 1280u * 720 * 4);
    EXPECT_TRUE(frames[0] == frames[1]);
}

// Per name, the frames it is written on.
std::map<std::string, std::vector<bool>> shownOn(const std::vector<Frame>& frames) {
    std::map<std::string, std::vector<bool>> shown;
    for (size_t f = 0; f < frames.size(); ++f)
        for (const std::string& text : textsOf(frames[f])) {
            std::vector<bool>& flags = shown[text];
            flags.resize(frames.size(), false);
            flags[f] = true;
        }
    return shown;
}

// Along the animation, with `look` set after its values: "names=N" and a line per flash.
std::string flashesAlong(const Animation& a, const ViewSetup& look, int width, int height) {
    ofxhost::InstanceOptions options;
    options.projectWidth = width;
    options.projectHeight = height;
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, options, [&](ofxhost::Instance& i, std::string& out) {
        animate(i, a);
        look(i);
        const auto shown = shownOn(takenSpace(i, framesUpTo(a.last), width, height));
        out = "names=" + std::to_string(shown.size()) + "\n" + flashes(shown);
    });
    return o.out;
}

void expectNoFlash(const std::string& out) {
    EXPECT_EQ(out.rfind("names=", 0), 0u) << out;
    EXPECT_EQ(out.find("names=0"), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
}

const Animation& animationNamed(const std::vector<Animation>& all, const std::string& name) {
    return *std::find_if(all.begin(), all.end(), [&](const Animation& a) { return name == a.name; });
}

TEST(WorldNames, NoNameFlashesUpAlongZoomsAFlightAndAPan) {
    for (const Animation& a : animations()) {
        if (std::string(a.name) == "example route growing") continue;
        SCOPED_TRACE(a.name);
        expectNoFlash(flashesAlong(a, [](ofxhost::Instance&) {}, 1920, 1080));
    }
}

// On a tilted map the far side crowds the names and the near side spreads them, and on the globe
// the rim does: names there go by the scale about their own point, and a name does not take the
// spot of a more important one that is about to come onto the frame or be moved inside it. On a
// narrow frame a place's name just come up at the edge would soon have to move onto its own dot.
TEST(WorldNames, NoNameFlashesUpOnATiltedMapTheGlobeOrANarrowFrame) {
    struct Case {
        const char* look;
        ViewSetup setUp;
        const char* animation;
        int width = 960;
        int height = 540;
    };
    const ViewSetup studio = [](ofxhost::Instance& i) {
        i.setValue("preset", {5});
        i.setValue("showLabels", {1});
        i.setValue("placesShow", {1});
    };
    const ViewSetup globe = [](ofxhost::Instance& i) { i.setValue("projection", {2}); };
    const Case cases[] = {
        {"tilted", studio, "zoom out of Africa"},
        {"tilted", studio, "pan along 48 N"},
        {"globe", globe, "zoom into Italy"},
        {"globe", globe, "zoom out of Africa"},
        {"portrait", [](ofxhost::Instance&) {}, "zoom out of Africa", 540, 960},
    };
    const std::vector<Animation> all = animations();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.look) + ", " + c.animation);
        expectNoFlash(flashesAlong(animationNamed(all, c.animation), c.setUp, c.width, c.height));
    }
}

// A name moved inside the frame at an edge keeps to the edge while the names around it move on: it
// does not come up for a frame just before its point leaves, when the name that stood in its way
// has moved on, has left its range or is about to leave the frame, nor, coming in, show and go.
TEST(WorldNames, ANameMovedInAtTheEdgeDoesNotFlashUpBeforeItsPointLeaves) {
    const auto everyPlace = [](int look, int projection, double lon, double lat, double zoom) {
        return [=](ofxhost::Instance& i) {
            i.setValue("preset", {static_cast<double>(look)});
            i.setValue("showLabels", {1});
            i.setValue("placesShow", {1});
            i.setValue("placesMinPop", {0});
            i.setValue("projection", {static_cast<double>(projection)});
            i.setValue("lon", {lon});
            i.setValue("lat", {lat});
            i.setValue("zoom", {zoom});
        };
    };
    struct Case {
        Animation animation;
        int width;
        int height;
    };
    const Case cases[] = {
        // Saudi-Arabien at the right edge, past Medina.
        {{"portrait zoom in over Africa", everyPlace(0, 1, 30, 0, 2), {"zoom"}, {{2, 5}}, 59}, 1080, 1920},
        {{"portrait zoom out over Africa", everyPlace(0, 1, 30, 0, 5), {"zoom"}, {{5, 2}}, 59}, 1080, 1920},
        // Tschad at the left edge, where Fada leaves the frame.
        {{"portrait pan over Arabia", everyPlace(0, 1, 20, 25, 3.5), {"lon"}, {{20, 50}}, 59}, 1080, 1920},
        // Südafrika in the corner, on the globe's rim.
        {{"globe zoom in over South America", everyPlace(2, 2, -60, -15, 1), {"zoom"}, {{1, 4}}, 59}, 1920, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation.name);
        expectNoFlash(flashesAlong(c.animation, [](ofxhost::Instance&) {}, c.width, c.height));
    }
}

TEST(WorldNames, EveryFrameSizeAndRenderScaleShowsTheSameNames) {
    struct Size {
        int width;
        int height;
        double renderScale;
    };
    const Size sizes[] = {{1920, 1080, 1.0}, {3840, 2160, 1.0}, {1920, 1080, 0.5}, {1920, 1080, 0.25}};
    const ViewSetup views[] = {
        [](ofxhost::Instance& i) { atlasView(i, 120, 35, 2.5); },
        [](ofxhost::Instance& i) { atlasView(i, -60, -20, 2.5); },
        [](ofxhost::Instance& i) { atlasView(i, 10, 50, 3.5); },
        // Tilted and on the globe, where names go by the scale about their own point.
        [](ofxhost::Instance& i) {
            atlasView(i, 20, 5, 2);
            i.setValue("preset", {5});
            i.setValue("showLabels", {1});
            i.setValue("placesShow", {1});
        },
        [](ofxhost::Instance& i) {
            atlasView(i, 12.5, 42, 3);
            i.setValue("projection", {2});
        },
    };
    for (size_t v = 0; v < std::size(views); ++v) {
        SCOPED_TRACE(v);
        std::vector<std::string> names;
        for (const Size& size : sizes) {
            ofxhost::InstanceOptions options;
            options.projectWidth = size.width;
            options.projectHeight = size.height;
            const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, options, [&](ofxhost::Instance& i, std::string& out) {
                views[v](i);
                out = joined(textsOf(takenSpace(i, {0}, size.width, size.height, nullptr, nullptr, size.renderScale).at(0)));
            });
            names.push_back(o.out);
        }
        EXPECT_GT(names[0].size(), 100u) << names[0];
        for (size_t k = 1; k < names.size(); ++k) EXPECT_EQ(names[k], names[0]) << k;
    }
}

TEST(WorldNames, CountryNamesComeBeforeThePlacesOnAPortraitFrame) {
    struct Case {
        const char* name;
        double lon;
        double lat;
        double zoom;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Europe", 10, 50, 3, {"Deutschland", "Italien", "Frankreich", "Spanien", "Polen"}},
        {"Africa", 20, 2, 2, {"Nigeria", "Ägypten", "Äthiopien"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofxhost::InstanceOptions options;
        options.projectWidth = 1080;
        options.projectHeight = 1920;
        const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, options, [&](ofxhost::Instance& i, std::string& out) {
            atlasView(i, c.lon, c.lat, c.zoom);
            out = joined(textsOf(takenSpace(i, {0}, 1080, 1920).at(0)));
        });
        for (const std::string& name : c.expected) EXPECT_NE(o.out.find("|" + name + "|"), std::string::npos) << name << ": " << o.out;
    }
}

bool overlaps(const Taken& a, const Taken& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

TEST(WorldNames, TheInformationBoxTakesOnlyTheNamesItCovers) {
    for (const int position : {0, 3}) {
        SCOPED_TRACE(position);
        std::vector<Frame> frames;
        for (const bool info : {false, true}) {
            const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& i, std::string& out) {
                atlasView(i, 10, 50, 3);
                i.setValue("infoShow", {info ? 1.0 : 0.0});
                i.setValue("infoPosition", {double(position)});
                const std::vector<Frame> taken = takenSpace(i, {0}, 1920, 1080);
                for (const Taken& t : taken.at(0))
                    out += t.kind + " " + std::to_string(t.x0) + " " + std::to_string(t.y0) + " " + std::to_string(t.x1) +
                           " " + std::to_string(t.y1) + " " + t.text + "\n";
            });
            Frame frame;
            std::istringstream lines(o.out);
            for (std::string line; std::getline(lines, line);) {
                std::istringstream fields(line);
                Taken t;
                fields >> t.kind >> t.x0 >> t.y0 >> t.x1 >> t.y1;
                std::getline(fields >> std::ws, t.text);
                frame.push_back(t);
            }
            frames.push_back(frame);
        }
        std::vector<Taken> panels;
        for (const Taken& t : frames[1])
            if (t.kind == "panel") panels.push_back(t);
        ASSERT_FALSE(panels.empty());
        const std::vector<std::string> withBox = textsOf(frames[1]);
        int gone = 0;
        for (const Taken& t : frames[0]) {
            if (t.kind != "text" || std::binary_search(withBox.begin(), withBox.end(), t.text)) continue;
            ++gone;
            const bool covered = std::any_of(panels.begin(), panels.end(), [&](const Taken& p) { return overlaps(t, p); });
            EXPECT_TRUE(covered) << t.text << " went without the box covering it";
        }
        EXPECT_LT(gone, 6);
        EXPECT_GT(withBox.size(), 40u);
    }
}

}  // namespace

