/*
 * Tests the pointer overlay. boundedNameList splits a comma list of names, pulseRings times
 * expanding rings, pinScale and pinOutline size a map pin, and drawPointers marks matching
 * countries and places on a frame and reports how many it marked. The drawing fixture loads a
 * world dataset and three places, draws onto a new image through a Context, and reads back single
 * pixels, whose positions follow from 6 pixels per degree around (1080, 540). pointerStyle picks
 * the mark: 3 is a pin, 2 a pulse ring, and values the tests treat as unknown draw like 0, the
 * filled area.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draw/overlays/pointer_shapes.hpp"
#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/name_list.hpp"
#include "ot/overlays.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

using test::alphaOf;

TEST(BoundedNameList, TrimsAndDropsEmptyPieces) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // Only commas split names. Spaces, tabs and line breaks around a piece are trimmed, spaces
    // inside are kept, and a semicolon stays part of the name.
    const Case cases[] = {
        {"", {}},
        {" , ,\t,\r\n", {}},
        {"Chile", {"Chile"}},
        {" Chile ,,Peru, ", {"Chile", "Peru"}},
        {"a b,\ta b\n,a b", {"a b"}},
        {"Bosnien; Herzegowina", {"Bosnien; Herzegowina"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(boundedNameList(c.text, Repeats::merged).names, c.names);
    }
}

TEST(BoundedNameList, MergesRepeatsAndCutsLongLists) {
    struct Case {
        std::string text;
        Repeats repeats;
        std::vector<std::string> names;
        size_t merged, leftOut;
    };
    std::string many;
    std::vector<std::string> kept;
    // Each name appears twice in a row, and there are three more distinct names than the list
    // keeps.
    for (size_t i = 0; i < kMaxListNames + 3; ++i) {
        many += "n" + std::to_string(i) + ", n" + std::to_string(i) + ",";
        if (i < kMaxListNames) kept.push_back("n" + std::to_string(i));
    }
    // merged drops every later repeat, while mergedWhenAdjacent drops only one that directly
    // follows the same name. So " a , b,a,,a " loses two a's, and " a , a,b,a,a " loses the second
    // and the last a.
    const Case cases[] = {
        {"", Repeats::merged, {}, 0, 0},
        {" a , b,a,,a ", Repeats::merged, {"a", "b"}, 2, 0},
        {" a , a,b,a,a ", Repeats::mergedWhenAdjacent, {"a", "b", "a"}, 2, 0},
        {many, Repeats::merged, kept, kMaxListNames + 3, 3},
        {many, Repeats::mergedWhenAdjacent, kept, kMaxListNames + 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const NameList list = boundedNameList(c.text, c.repeats);
        EXPECT_EQ(list.names, c.names);
        // Repeats are counted over the whole text, including names past the cut, and leftOut
        // counts the distinct names that did not fit.
        EXPECT_EQ(list.repeats, c.merged);
        EXPECT_EQ(list.leftOut, c.leftOut);
        // Joining the kept names and parsing them again gives the same list.
        EXPECT_EQ(boundedNameList(joinedNames(list.names), c.repeats).names, list.names);
    }
}

TEST(PulseRings, PhasesAreEvenlySpacedAndFadeQuadratically) {
    PointerStyleSet style;
    style.pointerColour.a = 1.0;
    style.pointerRadius = 60;
    struct Case {
        int rings;
        double time, speed;
        std::vector<double> phases;
    };
    // The expected phases fit the fractional part of time × speed + i / rings. With 2 rings at
    // time 1 and speed 0.5 this gives 0.5, then 0.5 + 0.5 = 1, which wraps to 0. Radius is scale ×
    // pointerRadius × phase, and alpha is (1 − phase)².
    const Case cases[] = {
        {3, 0.0, 0.6, {0.0, 1.0 / 3.0, 2.0 / 3.0}},
        {2, 1.0, 0.5, {0.5, 0.0}},
        {1, 2.25, 1.0, {0.25}},
        {0, 0.0, 1.0, {0.0}},   // fewer than 1: one ring
        {-4, 0.0, 1.0, {0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rings);
        style.pointerRings = c.rings;
        style.time = c.time;
        style.pointerSpeed = c.speed;
        const std::vector<PulseRing> rings = pulseRings(style, 2.0);
        ASSERT_EQ(rings.size(), c.phases.size());
        for (size_t i = 0; i < rings.size(); ++i) {
            EXPECT_NEAR(rings[i].phase, c.phases[i], 1e-12);
            EXPECT_NEAR(rings[i].radius, 2.0 * 60 * c.phases[i], 1e-9);
            EXPECT_NEAR(rings[i].alpha, (1 - c.phases[i]) * (1 - c.phases[i]), 1e-12);
        }
    }
    style.pointerRings = 20;
    // The ring count is held at 8 at most.
    EXPECT_EQ(pulseRings(style, 1.0).size(), 8u);
}

TEST(MapPin, HeightFollowsTheDotSize) {
    struct Case {
        double s, dotSize, height;
    };
    // The heights fit k = s × dotSize / 14 held between 0.25 and 5. Dot 1 gives 36 × 0.25 = 9, dot
    // 200 gives 36 × 5 = 180, and s = 2 or dot 28 both give 72.
    const Case cases[] = {{1, 14, 36}, {1, 1, 9}, {1, 200, 180}, {2, 14, 72}, {1, 28, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dotSize);
        const double k = pinScale(c.s, c.dotSize);
        const Box box = *pinOutline(100, 200, k).boundingBox();
        EXPECT_NEAR(box.y1, 200, 1e-9) << "the tip stands on the point";
        EXPECT_NEAR(box.y1 - box.y0, c.height, 1e-6);
        EXPECT_NEAR(box.x1 - box.x0, 22 * k, 1e-6);
    }
}

// 2160 × 1080, flat: s = 1, 6 pixels per degree, (0, 0) at (1080, 540).
class PointerDrawing : public ::testing::Test {
protected:
    // Alpha lies half a pixel right of and below (0, 0), Fern at 180 E on the far side, and
    // Ostrand just east of 175 W.
    PointerDrawing()
        : land(test::worldFixture()),
          places(test::loadItems({test::place("Alpha", 1000, 1.0 / 12.0, -1.0 / 12.0),
                                  test::place("Fern", 1000, 180, 0),
                                  test::place("Ostrand", 1000, -175 + 1.0 / 12.0, -1.0 / 12.0)})) {
        style.pointerColour = {0, 0, 1, 1};
    }

    // count receives the number of marked items, and places is passed as the place dataset beside
    // land.
    Image draw(const View& view, int* count) {
        Image image(view.width, view.height);
        Context ctx(image);
        drawPointers(ctx, land, Projector(view), view, style, image, count, &places, nullptr);
        ctx.end();
        return image;
    }

    Dataset land;
    Dataset places;
    PointerStyleSet style;
};

TEST_F(PointerDrawing, CountsMarkedNames) {
    struct Case {
        const char* names;
        int style;
        bool show;
        int count;
    };
    // Atlantis matches nothing, so two of three names count. An empty list, or pointerShow off,
    // both counts and draws nothing.
    const Case cases[] = {
        {" Frankreich ,, Atlantis, Deutschland,", 0, true, 2},
        {"Frankreich, Alpha", 1, true, 2},
        {"Frankreich, Alpha", 2, true, 2},
        {"Frankreich, Alpha", 3, true, 2},
        {"Frankreich", 7, true, 1},
        {" , ,", 0, true, 0},
        {"Frankreich", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        style.pointerCountries = c.names;
        style.pointerStyle = c.style;
        style.pointerShow = c.show;
        int count = -1;
        const Image image = draw(test::frameView(2160, 1080), &count);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(test::coveredPixels(image) > 0, c.count > 0);
    }
}

TEST_F(PointerDrawing, AnItemNamedAgainIsMarkedOnce) {
    // The same name twice, or a country's code beside its name, leaves the picture and the count
    // of a single mark.
    struct Case {
        const char* once;
        const char* repeated;
        int style;
    };
    const Case cases[] = {
        {"Frankreich", "Frankreich, Frankreich ,Frankreich", 0},
        {"Frankreich", "FRA, Frankreich", 1},
        {"Alpha", "Alpha,Alpha", 2},
        {"Frankreich, Alpha", "Frankreich, Alpha, Frankreich, Alpha,Frankreich", 3},
    };
    // At half alpha with glow, a second drawing of the same mark would deepen the alpha, so
    // byte-equal images show each item was drawn once.
    style.pointerColour = {0, 0, 1, 0.5};
    style.pointerGlow = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeated);
        style.pointerStyle = c.style;
        style.pointerCountries = c.once;
        int onceCount = -1;
        const Image once = draw(test::frameView(2160, 1080), &onceCount);
        style.pointerCountries = c.repeated;
        int repeatedCount = -1;
        const Image repeated = draw(test::frameView(2160, 1080), &repeatedCount);
        EXPECT_EQ(repeatedCount, onceCount);
        EXPECT_TRUE(test::sameBytes(once, repeated));
    }
}

TEST_F(PointerDrawing, AreaFillsTheCountry) {
    style.pointerCountries = "Frankreich";
    int count = 0;
    const Image image = draw(test::frameView(2160, 1080), &count);
    // France is the box 2 W .. 7 E, 43 .. 50 N.
    EXPECT_EQ(image.pixelAt(1095, 261), 0xFF0000FFu);
    EXPECT_EQ(image.pixelAt(1130, 261), 0u);
}

TEST_F(PointerDrawing, OtherStyleValuesDrawLikeArea) {
    style.pointerCountries = "Frankreich, Alpha";
    for (int kind : {0, 4, 9, -1}) {
        SCOPED_TRACE(kind);
        style.pointerStyle = kind;
        int count = 0;
        const Image image = draw(test::frameView(2160, 1080), &count);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(image.pixelAt(1095, 261), 0xFF0000FFu) << "country filled";
        // Alpha lies half a pixel from (1080, 540), so its dot covers this pixel.
        EXPECT_EQ(image.pixelAt(1080, 540), 0xFF0000FFu) << "place dot filled";
    }
}

TEST_F(PointerDrawing, PlaceDotsAreDrawnTwice) {
    // A place dot is filled at once and again with the shared shapes; a country only once.
    style.pointerCountries = "Frankreich, Alpha";
    style.pointerColour = {0, 0, 1, 0.5};
    int count = 0;
    const Image image = draw(test::frameView(2160, 1080), &count);
    // The country at alpha 0.5 gives 128, while the place dot drawn twice gives 0.5 + 0.5 × 0.5 =
    // 0.75, about 192.
    EXPECT_NEAR(static_cast<int>(alphaOf(image.pixelAt(1095, 261))), 128, 1);
    EXPECT_NEAR(static_cast<int>(alphaOf(image.pixelAt(1080, 540))), 192, 1);
}

TEST_F(PointerDrawing, OnlyPinsTakeTheNearestCopyOfThePlace) {
    // Viewed from 170 E, the place at 175 W is 15 degrees east of the centre, 90 px right of it;
    // rings and dots keep its stored longitude and land far off the frame.
    View view = test::frameView(2160, 1080);
    view.lon = 170;
    style.pointerCountries = "Ostrand";
    style.pointerRings = 1;
    style.pointerSpeed = 1;
    style.time = 0.25;  // ring radius 15
    struct Case {
        int style;
        bool near;
    };
    for (const Case& c : {Case{3, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.style);
        style.pointerStyle = c.style;
        int count = 0;
        // 15 + 1/12 degrees at 6 px per degree puts the pin's tip at x = 1170.5, with its eye 25
        // px above at row 515.
        const Image image = draw(view, &count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(test::coveredPixels(image) > 0, c.near);
        if (c.near) {
            EXPECT_EQ(image.pixelAt(1170, 515), 0xFFF5FBFFu) << "the pin's eye";
        }
    }
}

TEST_F(PointerDrawing, PinStandsOnThePlace) {
    style.pointerCountries = "Alpha";
    style.pointerStyle = 3;
    int count = 0;
    const Image image = draw(test::frameView(2160, 1080), &count);
    ASSERT_EQ(count, 1);
    // Tip at (1080.5, 540.5); head centre 25 px above it.
    EXPECT_EQ(image.pixelAt(1080, 515), 0xFFF5FBFFu) << "eye";
    // Rows 506 and 509 lie inside the head, whose top is at 540.5 − 36 = 504.5.
    EXPECT_EQ(image.pixelAt(1080, 509), 0xFF0000FFu) << "head";
    EXPECT_EQ(image.pixelAt(1080, 506), 0xFF0000FFu) << "head, 36 px tall";
    EXPECT_EQ(image.pixelAt(1080, 490), 0u) << "above the pin";
}

TEST_F(PointerDrawing, PulseRingAtItsPhase) {
    style.pointerCountries = "Alpha";
    style.pointerStyle = 2;
    style.pointerRings = 1;
    style.pointerSpeed = 1;
    style.time = 0.25;  // radius 15, alpha 0.5625
    int count = 0;
    const Image image = draw(test::frameView(2160, 1080), &count);
    EXPECT_EQ(count, 1);
    // 0.5625 × 255 ≈ 143 on the ring itself. Style 2 leaves both the centre and the pixel 25 px
    // out untouched.
    EXPECT_NEAR(static_cast<int>(alphaOf(image.pixelAt(1080 + 15, 540))), 143, 2);
    EXPECT_EQ(image.pixelAt(1080, 540), 0u);
    EXPECT_EQ(image.pixelAt(1080 + 25, 540), 0u);
}

TEST_F(PointerDrawing, FarSideOfTheGlobe) {
    View globe = test::frameView(1000, 1000);
    globe.projection = kProjectionGlobe;
    struct Case {
        const char* names;
        int style;
        int count;
    };
    // Fiji lies round the back; its shape is pinned onto the rim and still counts.
    const Case cases[] = {{"Fern", 3, 0}, {"Fern", 2, 0}, {"Fern", 0, 0}, {"Fidschi", 0, 1}, {"Fidschi", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        SCOPED_TRACE(c.style);
        style.pointerCountries = c.names;
        style.pointerStyle = c.style;
        int count = -1;
        draw(globe, &count);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(PointerDrawing, HugeGlowSizesStayBounded) {
    style.pointerCountries = "Frankreich, Alpha";
    style.pointerGlow = true;
    style.pointerGlowGain = 2.5;
    // Sizes of ±1e300, 1e12 and NaN must still let both items be drawn and counted on a small
    // frame.
    for (double size : {1e300, 1e12, -1e300, std::nan("")}) {
        for (int kind : {0, 1, 3}) {
            SCOPED_TRACE(size);
            SCOPED_TRACE(kind);
            style.pointerGlowSize = size;
            style.pointerStyle = kind;
            int count = 0;
            draw(test::frameView(216, 108), &count);
            EXPECT_EQ(count, 2);
        }
    }
}

}  // namespace
}  // namespace ot
