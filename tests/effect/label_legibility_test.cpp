// Names as a viewer meets them in whole frames through the host, over a table of looks and views:
// the letters read at 3:1 at least against what lies right around them, no ink hangs off the
// globe's disc, enlarged names keep all their ink inside their taken boxes, and every name stands
// by the point it names, on no other name's point; the regional names keep off a route's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "instance_test_support.hpp"
#include "taken_space.hpp"

using namespace instancetest;
using takenspace::Frame;
using takenspace::Taken;

namespace {

struct Colour {
    double r = 0, g = 0, b = 0;
};

double luminance(const Colour& c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(const Colour& a, const Colour& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool changed(const ofxhost::Image& on, const ofxhost::Image& off, int x, int y) {
    for (int c = 0; c < 4; ++c)
        if (std::fabs(on.sample(x, y, c) - off.sample(x, y, c)) > 24) return true;
    return false;
}

bool isText(const Taken& t) { return t.kind == "text"; }

struct Shot {
    Frame taken;
    ofxhost::Image on{1, 1, ofxhost::Depth::Byte};
    ofxhost::Image letters{1, 1, ofxhost::Depth::Byte};  // the same names in pure magenta
    ofxhost::Image off{1, 1, ofxhost::Depth::Byte};
};

constexpr double kTime = 0;

// The frame with its names, and the same frame without country labels and places.
Shot shoot(ofxhost::Instance& instance, int width, int height) {
    Shot shot;
    std::vector<ofxhost::Image> images;
    shot.taken = takenspace::takenSpace(instance, {kTime}, width, height, &images).at(0);
    shot.on = std::move(images.at(0));
    // Where the names go does not depend on their colour.
    const std::vector<double> label = instance.value("labelColour", kTime);
    const std::vector<double> place = instance.value("placesTextColour", kTime);
    instance.setValue("labelColour", {1, 0, 1, 1});
    instance.setValue("placesTextColour", {1, 0, 1, 1});
    shot.letters = renderFrame(instance, kTime, width, height);
    instance.setValue("labelColour", label);
    instance.setValue("placesTextColour", place);
    instance.setValue("showLabels", {0});
    instance.setValue("placesShow", {0});
    shot.off = renderFrame(instance, kTime, width, height);
    return shot;
}

// Per name, the contrast between the text colour and the colour met most often right around its
// letters, a pixel from them (the letters: where the same names in magenta are magenta;
// pixels the magenta tints in part are their edges, left out). The lowest of these over the frame.
double lowestContrast(const Shot& shot, const Colour& text) {
    const ofxhost::Image& on = shot.on;
    const int w = on.width();
    const int h = on.height();
    double lowest = 99;
    for (const Taken& t : shot.taken) {
        if (!isText(t)) continue;
        const int x0 = std::max(1, static_cast<int>(t.x0));
        const int y0 = std::max(1, static_cast<int>(t.y0));
        const int x1 = std::min(w - 1, static_cast<int>(t.x1) + 1);
        const int y1 = std::min(h - 1, static_cast<int>(t.y1) + 1);
        auto isInk = [&](int x, int y) {
            return shot.letters.sample(x, y, 0) > 200 && shot.letters.sample(x, y, 1) < 60 &&
                   shot.letters.sample(x, y, 2) > 200;
        };
        // Any tint of magenta: a pixel the letters cover in part.
        auto touched = [&](int x, int y) {
            const ofxhost::Image& m = shot.letters;
            return (m.sample(x, y, 0) + m.sample(x, y, 2)) / 2 - m.sample(x, y, 1) > 12;
        };
        std::map<uint32_t, int> around;
        int ink = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (!isInk(x, y)) continue;
                ++ink;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (y + dy < 0 || y + dy >= h || x + dx < 0 || x + dx >= w || touched(x + dx, y + dy)) continue;
                        const auto byte = [&](int c) { return static_cast<uint32_t>(on.sample(x + dx, y + dy, c)); };
                        ++around[byte(0) << 16 | byte(1) << 8 | byte(2)];
                    }
                }
            }
        }
        if (ink < 20 || around.empty()) continue;
        const auto most = std::max_element(around.begin(), around.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const Colour ground{(most->first >> 16) / 255.0, ((most->first >> 8) & 0xFF) / 255.0,
                            (most->first & 0xFF) / 255.0};
        lowest = std::min(lowest, contrast(ground, text));
    }
    return lowest;
}

// Pixels the names changed where the frame without them shows nothing: outside the globe.
int inkOffTheDisc(const Shot& shot) {
    int count = 0;
    for (int y = 0; y < shot.on.height(); ++y)
        for (int x = 0; x < shot.on.width(); ++x)
            count += shot.off.sample(x, y, 3) == 0 && changed(shot.on, shot.off, x, y);
    return count;
}

// Pixels the names changed outside every box of the taken space.
int inkOutsideBoxes(const Shot& shot) {
    int count = 0;
    for (int y = 0; y < shot.on.height(); ++y) {
        for (int x = 0; x < shot.on.width(); ++x) {
            if (!changed(shot.on, shot.off, x, y)) continue;
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            const bool inside = std::any_of(shot.taken.begin(), shot.taken.end(), [&](const Taken& t) {
                return t.kind != "panel" && cx >= t.x0 && cx <= t.x1 && cy >= t.y0 && cy <= t.y1;
            });
            count += !inside;
        }
    }
    return count;
}

bool overlap(const Taken& a, const Taken& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

std::string folded(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Names off their own point: a text whose point lies off the frame, a text over the marked point
// of another name (when `pointsMarked`), two
// texts that touch, a name written twice at one spot (48 pixels at 1080 lines), an expected name
// not written.
std::string strayNames(const Frame& frame, int width, int height, const std::vector<std::string>& expected,
                       bool pointsMarked) {
    std::string out;
    for (const std::string& name : expected)
        if (std::none_of(frame.begin(), frame.end(), [&](const Taken& t) { return isText(t) && t.text == name; }))
            out += " missing:" + name;
    const double spot = 48.0 * height / 1080.0;
    for (const Taken& a : frame) {
        if (!isText(a)) continue;
        for (const Taken& b : frame) {
            if (&a < &b && isText(b) && folded(a.text) == folded(b.text) &&
                std::hypot(a.anchorX - b.anchorX, a.anchorY - b.anchorY) <= spot)
                out += " twice:" + a.text;
        }
        if (a.anchorX < 0 || a.anchorX > width || a.anchorY < 0 || a.anchorY > height)
            out += " off-frame:" + a.text;
        for (const Taken& b : frame) {
            if (&a == &b || !isText(b)) continue;
            if (pointsMarked && b.anchorX >= a.x0 && b.anchorX <= a.x1 && b.anchorY >= a.y0 && b.anchorY <= a.y1)
                out += " " + a.text + " on the point of " + b.text;
            if (overlap(a, b) && &a < &b) out += " " + a.text + " x " + b.text;
        }
    }
    return out;
}

using SetUp = std::function<void(ofxhost::Instance&)>;

void view(ofxhost::Instance& i, double lon, double lat, double zoom) {
    i.setValue("lon", {lon});
    i.setValue("lat", {lat});
    i.setValue("zoom", {zoom});
}

void globe(ofxhost::Instance& i) { i.setValue("projection", {2}); }

void withLabels(ofxhost::Instance& i) { i.setValue("showLabels", {1}); }

struct Case {
    const char* name;
    SetUp setUp;
    int width = 1280;
    int height = 720;
    std::vector<std::string> expected = {};  // names the frame must show
};

// A route's stations: each name beside its station's dot, which no other name may cover.
struct RouteCase {
    const char* name;
    double lon, lat, zoom;  // zoom 0: the view the example sets
    double progress;
    int width = 1280;
    int height = 720;
};

// Runs `measure` on the case's shot in the scenario's child process; what it writes comes back.
std::string measured(const Case& c, const std::function<std::string(ofxhost::Instance&, const Shot&)>& measure) {
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& instance, std::string& out) {
        c.setUp(instance);
        withLabels(instance);
        const Shot shot = shoot(instance, c.width, c.height);
        out = measure(instance, shot);
    });
    return o.out;
}

TEST(LabelLegibility, NamesReadOnEveryLook) {
    const Case cases[] = {
        {"standard look, globe over South America",
         [](ofxhost::Instance& i) {
             globe(i);
             view(i, -60, -15, 1);
         }},
        {"night shot", [](ofxhost::Instance& i) { i.setValue("preset", {1}); view(i, 10, 50, 3); }},
        {"grid dots", [](ofxhost::Instance& i) { i.setValue("preset", {4}); view(i, 10, 50, 3); }},
        {"night side", [](ofxhost::Instance& i) { i.setValue("preset", {6}); }},
        {"comparison, a marked country",
         [](ofxhost::Instance& i) {
             i.setValue("preset", {7});
             i.setString("markCountry", "Italien");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = measured(c, [](ofxhost::Instance& instance, const Shot& shot) {
            const std::vector<double> v = instance.value("labelColour", kTime);
            const double lowest = lowestContrast(shot, {v.at(0), v.at(1), v.at(2)});
            char line[64];
            std::snprintf(line, sizeof line, "%.2f", lowest);
            return std::string(line);
        });
        const double lowest = std::stod(out);
        std::printf("%s: lowest contrast %.2f\n", c.name, lowest);
        EXPECT_GE(lowest, 3.0);
        EXPECT_LT(lowest, 99.0) << "no name measured";
    }
}

TEST(LabelLegibility, NoInkOffTheGlobe) {
    const Case cases[] = {
        {"untilted over South America",
         [](ofxhost::Instance& i) {
             globe(i);
             view(i, -60, -15, 1);
         }},
        {"night side", [](ofxhost::Instance& i) { i.setValue("preset", {6}); }},
        {"tilted, boxed labels",
         [](ofxhost::Instance& i) {
             globe(i);
             i.setValue("labelBoxes", {1});
             i.setValue("tiltY", {0.55});
             view(i, 10, 30, 0.5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = measured(c, [](ofxhost::Instance& instance, const Shot& shot) {
            (void)instance;
            const bool named = std::any_of(shot.taken.begin(), shot.taken.end(), isText);
            return std::to_string(inkOffTheDisc(shot)) + (named ? "" : " no names");
        });
        std::printf("%s: ink off the disc %s\n", c.name, out.c_str());
        EXPECT_EQ(out, "0");
    }
}

TEST(LabelLegibility, EnlargedNamesKeepTheirInkInTheirBoxes) {
    auto europe = [](double labelSize, double placesSize, double outline) {
        return [=](ofxhost::Instance& i) {
            i.setValue("placesShow", {1});
            i.setValue("labelSize", {labelSize});
            i.setValue("placesTextSize", {placesSize});
            i.setValue("labelOutline", {outline});
            i.setValue("placesOutline", {outline});
            view(i, 10, 48, 3.2);
        };
    };
    const Case cases[] = {
        {"labels 3, places 2", europe(3, 2, 0)},
        {"labels 1.6, places 1.6", europe(1.6, 1.6, 0)},
        {"outlines 2", europe(1, 1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = measured(c, [](ofxhost::Instance& instance, const Shot& shot) {
            (void)instance;
            int texts = 0;
            std::string overlaps;
            for (const Taken& a : shot.taken)
                for (const Taken& b : shot.taken)
                    if (&a < &b && a.kind != "panel" && b.kind != "panel" && overlap(a, b))
                        overlaps += " " + a.text + " x " + b.text;
            for (const Taken& t : shot.taken) texts += isText(t);
            return std::to_string(inkOutsideBoxes(shot)) + overlaps + (texts > 5 ? "" : " too few names");
        });
        std::printf("%s: ink outside the boxes %s\n", c.name, out.c_str());
        EXPECT_EQ(out, "0");
    }
}

std::string strayNamesOf(const Case& c, bool pointsMarked) {
    return measured(c, [&](ofxhost::Instance& instance, const Shot& shot) {
        (void)instance;
        const int texts = static_cast<int>(std::count_if(shot.taken.begin(), shot.taken.end(), isText));
        // A route's frame may hold its station names alone.
        const int fewest = pointsMarked ? 1 : 3;
        return std::to_string(texts >= fewest) + strayNames(shot.taken, c.width, c.height, c.expected, pointsMarked);
    });
}

TEST(LabelLegibility, StationNamesStandByTheirOwnStation) {
    const RouteCase cases[] = {
        {"Pinneberg", 9.80, 53.65, 11, 1},
        {"Pinneberg at the start", 9.80, 53.65, 11, 0},
        {"whole route, portrait", 0, 0, 0, 1, 720, 1280},
        {"whole route, square", 0, 0, 0, 1, 720, 720},
        {"whole route, narrow", 0, 0, 0, 1, 480, 720},
    };
    for (const RouteCase& r : cases) {
        SCOPED_TRACE(r.name);
        const Case c{r.name,
                     [&](ofxhost::Instance& i) {
                         i.pressButton("routeExample");
                         if (r.zoom > 0) view(i, r.lon, r.lat, r.zoom);
                         i.setValue("routeProgress", {r.progress});
                     },
                     r.width, r.height};
        const std::string out = strayNamesOf(c, true);
        std::printf("%s: %s\n", r.name, out.c_str());
        EXPECT_EQ(out, "1");
    }
}

// The regional names of the map under a route (the station names left out), and those of them
// whose box holds pixels of the route's line: "count crossed-names".
std::string regionalNamesOnTheLine(const RouteCase& r) {
    const Outcome o = run(ORBITERRA_TEST_STEPS_BUNDLE, [&](ofxhost::Instance& i, std::string& out) {
        i.pressButton("routeExample");
        if (r.zoom > 0) view(i, r.lon, r.lat, r.zoom);
        i.setValue("routeProgress", {r.progress});
        i.setValue("regionStyle", {1});
        i.setValue("routeStops", {0});
        const Frame named = takenspace::takenSpace(i, {kTime}, r.width, r.height).at(0);
        i.setValue("regionLabels", {0});
        const Frame stations = takenspace::takenSpace(i, {kTime}, r.width, r.height).at(0);
        const ofxhost::Image line = renderFrame(i, kTime, r.width, r.height);
        i.setValue("routeShow", {0});
        const ofxhost::Image noLine = renderFrame(i, kTime, r.width, r.height);
        int regional = 0;
        std::string crossed;
        for (const Taken& t : named) {
            if (!isText(t) || std::any_of(stations.begin(), stations.end(),
                                          [&](const Taken& st) { return isText(st) && st.text == t.text; }))
                continue;
            ++regional;
            bool onLine = false;
            for (int y = std::max(0, int(std::ceil(t.y0))); y < std::min(r.height, int(t.y1)) && !onLine; ++y)
                for (int x = std::max(0, int(std::ceil(t.x0))); x < std::min(r.width, int(t.x1)) && !onLine; ++x)
                    onLine = changed(line, noLine, x, y);
            if (onLine) crossed += " " + t.text;
        }
        out = std::to_string(regional) + crossed;
    });
    return o.out;
}

TEST(LabelLegibility, RegionalNamesKeepOffTheRouteLine) {
    const RouteCase cases[] = {
        {"Eidelstedt", 9.90, 53.60, 12, 1},
        {"Altona", 9.93, 53.56, 12.5, 1},
    };
    for (const RouteCase& r : cases) {
        SCOPED_TRACE(r.name);
        const std::string out = regionalNamesOnTheLine(r);
        std::printf("%s: %s\n", r.name, out.c_str());
        // Some regional names are written, none of them on the line.
        EXPECT_GT(std::atoi(out.c_str()), 0);
        EXPECT_EQ(out.find(' '), std::string::npos);
    }
}

TEST(LabelLegibility, CountryAndPlaceNamesStandByTheirOwnFeature) {
    const Case cases[] = {
        {"Alps, atlas look with places",
         [](ofxhost::Instance& i) {
             i.setValue("preset", {2});
             i.setValue("placesShow", {1});
             view(i, 10, 51, 3);
         },
         1280, 720, {"Schweiz", "Österreich"}},
        {"small countries and their capitals",
         [](ofxhost::Instance& i) {
             i.setValue("placesShow", {1});
             i.setValue("placesMinPop", {0});
             view(i, 6.5, 49, 6);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = strayNamesOf(c, false);
        std::printf("%s: %s\n", c.name, out.c_str());
        EXPECT_EQ(out, "1");
    }
}

}  // namespace
