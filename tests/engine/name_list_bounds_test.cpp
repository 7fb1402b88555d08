// Name lists of any length: each list is read up to kMaxListNames entries, and resolved once for
// its text and data sets, so the frames after the first look nothing up again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw/map/colouring.hpp"
#include "core/list_cache.hpp"
#include "ot/colour_list.hpp"
#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/labels.hpp"
#include "ot/name_list.hpp"
#include "ot/overlays.hpp"
#include "ot/projector.hpp"
#include "ot/style.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

using test::box;
using test::country;

// `count` names no set knows (each with `suffix`), unique to `tag`, then `last` when given.
std::string unknownNames(const std::string& tag, size_t count, const std::string& suffix,
                         const std::string& last = "") {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += tag + std::to_string(i) + suffix + ", ";
    return text + last;
}

struct Sets {
    Dataset land = test::worldFixture();
    Dataset places = test::loadItems({test::place("Kapstadt", 4e6, 18.4, -33.9)});
};

// One way of using a list in a frame; returns whether France (record 0) or Cape Town came out of it.
struct ListUse {
    const char* what;
    std::string suffix;   // what each entry carries after its name
    std::string france;   // the entry that names France
    std::function<bool(const Sets&, const std::string&)> use;
};

// What `draw` returns when it draws on a small flat frame.
template <class Draw>
int onSmallFrame(Draw draw) {
    View view;
    view.width = 360;
    view.height = 180;
    Image image(view.width, view.height);
    Context ctx(image);
    return draw(ctx, view, image);
}

int pointersDrawn(const Sets& sets, const std::string& text) {
    return onSmallFrame([&](Context& ctx, const View& view, const Image& image) {
        PointerStyleSet style;
        style.pointerCountries = text;
        int drawn = 0;
        drawPointers(ctx, sets.land, Projector(view), view, style, image, &drawn, &sets.places, nullptr);
        return drawn;
    });
}

// How many of the route's stations the list names resolved to.
int stationsFound(const Sets& sets, const std::string& text) {
    return onSmallFrame([&](Context& ctx, const View& view, const Image& image) {
        RouteStyle style;
        style.routeShow = true;
        style.routeStations = text;
        RouteStats stats;
        drawRoute(ctx, sets.land, Projector(view), view, style, image, &stats, &sets.places, nullptr);
        return static_cast<int>(stats.points);
    });
}

std::vector<ListUse> listUses() {
    const auto selected = [](const Sets& sets, const MapStyle& style) { return selectCountries(sets.land, style); };
    return {
        {"colours", ": rot", "Frankreich: rot",
         [=](const Sets& sets, const std::string& text) {
             MapStyle style;
             style.countryColours = text;
             return selected(sets, style).colours.count(0) == 1;
         }},
        {"values", ": 12", "Frankreich: 3",
         [=](const Sets& sets, const std::string& text) {
             MapStyle style;
             style.countryValues = text;
             return selected(sets, style).colours.count(0) == 1;
         }},
        {"marked", "", "Frankreich",
         [](const Sets& sets, const std::string& text) {
             const std::vector<int> marked = markedCountries(sets.land, text);
             return std::find(marked.begin(), marked.end(), 0) != marked.end();
         }},
        {"pointers", "", "Frankreich",
         [](const Sets& sets, const std::string& text) { return pointersDrawn(sets, text) == 1; }},
        {"stations", "", "Frankreich",
         [](const Sets& sets, const std::string& text) { return stationsFound(sets, text) == 1; }},
    };
}

uint64_t lookUps() { return listNamesLookedUp().load(); }

TEST(NameListBounds, LongListsCostTheBoundOnceAndNothingAfter) {
    const Sets sets;
    for (const ListUse& list : listUses()) {
        SCOPED_TRACE(list.what);
        const std::string text = unknownNames(std::string("Lang") + list.what, 15000, list.suffix);
        uint64_t before = lookUps();
        EXPECT_FALSE(list.use(sets, text));
        EXPECT_EQ(lookUps() - before, kMaxListNames);
        before = lookUps();
        for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(list.use(sets, text));
        EXPECT_EQ(lookUps() - before, 0u);
        // Another set with the same text is resolved for itself.
        const Sets other;
        before = lookUps();
        EXPECT_FALSE(list.use(other, text));
        EXPECT_EQ(lookUps() - before, kMaxListNames);
    }
}

TEST(NameListBounds, EntriesPastTheBoundAreLeftOut) {
    const Sets sets;
    for (const ListUse& list : listUses()) {
        SCOPED_TRACE(list.what);
        const std::string tag = std::string("Rand") + list.what;
        EXPECT_TRUE(list.use(sets, unknownNames(tag, kMaxListNames - 1, list.suffix, list.france)));
        EXPECT_FALSE(list.use(sets, unknownNames(tag, kMaxListNames, list.suffix, list.france)));
        // Repeats of one name count once in the name lists; every colour or value item counts.
        const std::string repeated = unknownNames(tag + "x", 1, list.suffix) + unknownNames(tag + "x", 1, list.suffix);
        const bool pairs = !list.suffix.empty();
        EXPECT_EQ(list.use(sets, repeated + unknownNames(tag, kMaxListNames - 2, list.suffix, list.france)), !pairs);
    }
}

TEST(NameListBounds, ResolvedListsFollowTheirDataSet) {
    Dataset land = test::loadItems({country("Mali", "Mali", "MLI", "Africa", "Africa", "Western Africa",
                                            {box(-10, 11, 4, 24)})});
    MapStyle style;
    style.countryColours = "Mali: rot";
    style.markCountry = "Mali";
    EXPECT_EQ(selectCountries(land, style).colours.size(), 1u);
    EXPECT_EQ(selectCountries(land, style).highlights, std::vector<int>{0});
    // A set loaded in its place (perhaps at the same address) is resolved anew.
    land = test::loadItems({country("Chad", "Tschad", "TCD", "Africa", "Africa", "Middle Africa",
                                    {box(14, 8, 23, 23)})});
    EXPECT_TRUE(selectCountries(land, style).colours.empty());
    EXPECT_TRUE(selectCountries(land, style).unresolved);
}

TEST(NameListBounds, UnusedColourEntriesCountWhatIsLeftOut) {
    const Sets sets;
    const UnusedColourEntries unused = unusedColourEntries(sets.land, unknownNames("Weg", 10000, ": rot"));
    ASSERT_EQ(unused.entries.size(), kMaxListNames);
    EXPECT_EQ(unused.entries.front(), "Weg0: rot");
    EXPECT_EQ(unused.entries.back(), "Weg255: rot");
    EXPECT_EQ(unused.leftOut, 10000 - kMaxListNames);
}

}  // namespace
}  // namespace ot
