// The shipped place sets write names as a German atlas prints them: German names only where
// German has one, else the place's own spelling with its accents, and no stray characters.

#include <gtest/gtest.h>

#include "resources_dir.hpp"

#include <cstdint>
#include <string>

#include "ot/dataset.hpp"

namespace {

ot::Dataset shippedPlaces(int level) {
    ot::Dataset set;
    std::string err;
    EXPECT_TRUE(set.load(resourcesDir() + "/ne_" + std::to_string(level) + "m_places.otd", &err)) << err;
    return set;
}

std::string shownName(const ot::Dataset& set, const ot::CountryRecord& r) {
    const char* local = set.str(r.localName);
    return *local ? local : set.str(r.name);
}

// The first code point of a name that German writes in no name: marks of transcriptions
// (macrons outside the Latvian, Lithuanian and Hawaiian spellings, breves on i, o and u, carons
// on vowels, dots below, modifier letters, the ayin, the schwa), soft hyphens; 0 when there is
// none.
uint32_t foreignMark(const std::string& name, const std::string& iso) {
    const bool macronsOwn = iso == "LVA" || iso == "LTU" || iso == "USA";
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k <= extra && i + k < name.size(); ++k) cp = (cp << 6) | (name[i + k] & 0x3F);
        i += extra + 1;
        const bool macron = cp == 0x100 || cp == 0x101 || cp == 0x112 || cp == 0x113 || cp == 0x12A || cp == 0x12B ||
                            cp == 0x14C || cp == 0x14D || cp == 0x16A || cp == 0x16B;
        const bool breve = cp == 0x12C || cp == 0x12D || cp == 0x14E || cp == 0x14F || cp == 0x16C || cp == 0x16D;
        if ((macron && !macronsOwn) || breve || (cp >= 0x1CD && cp <= 0x1DC) || (cp >= 0x2B0 && cp <= 0x36F) ||
            (cp >= 0x1E00 && cp <= 0x1EFF) || cp == 0x2018 || cp == 0x259 || cp == 0xAD)
            return cp;
    }
    return 0;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ShippedPlaceNames, NoStrayCharactersTranscriptionMarksOrUnitWords) {
    for (const int level : {110, 50, 10}) {
        const ot::Dataset places = shippedPlaces(level);
        ASSERT_FALSE(places.records.empty());
        for (const ot::CountryRecord& r : places.records) {
            const std::string shown = shownName(places, r);
            SCOPED_TRACE(std::to_string(level) + " m: " + shown);
            ASSERT_FALSE(shown.empty());
            EXPECT_NE(shown.front(), ' ');
            EXPECT_NE(shown.back(), ' ');
            EXPECT_EQ(foreignMark(shown, places.str(r.iso)), 0u);
            for (const char* unit : {"-Distrikt", "-shi", " District"}) EXPECT_FALSE(endsWith(shown, unit)) << unit;
        }
    }
}

// Natural Earth's name, the name the map shows, and the place's own spelling where that is another.
struct Place {
    const char* naturalEarth;
    const char* shown;
};
constexpr Place kPlaces[] = {
    // Accent-stripped in Natural Earth, shown as written where German has no name of its own.
    {"Lubeck", "Lübeck"}, {"Gottingen", "Göttingen"}, {"Wurzburg", "Würzburg"}, {"Saarbrucken", "Saarbrücken"},
    {"Furth", "Fürth"},   {"Veszprem", "Veszprém"},  {"Pecs", "Pécs"},         {"Brasilia", "Brasília"},
    // Older German names of smaller cities give way to the city's own.
    {"Odense", "Odense"}, {"Namur", "Namur"}, {"Salerno", "Salerno"}, {"Tartu", "Tartu"}, {"Gdynia", "Gdynia"},
    // German names in use, spelled as German spells them; renamed cities by their current name.
    {"Gdansk", "Danzig"}, {"Florence", "Florenz"}, {"Chernivtsi", "Czernowitz"}, {"Qairouan", "Kairouan"},
    {"Dnipropetrovsk", "Dnipro"},
    // No transcriptions and no units in place of the town.
    {"Changchun", "Changchun"}, {"Kermanshah", "Kermanshah"}, {"Chifeng", "Chifeng"}, {"Kobe", "Kobe"},
    {"Timaru", "Timaru"}, {"Kushiro", "Kushiro"}, {"Reykjavik", "Reykjavík"},
};

TEST(ShippedPlaceNames, ShownAsAGermanAtlasPrintsThemAndFoundByEitherSpelling) {
    const ot::Dataset places = shippedPlaces(10);
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.naturalEarth);
        const int index = places.findPlace(place.naturalEarth, true);
        ASSERT_GE(index, 0);
        EXPECT_EQ(shownName(places, places.records[size_t(index)]), place.shown);
        EXPECT_EQ(places.findPlace(place.shown, true), index);
    }
    // Natural Earth's typo goes: Plzeň, which German calls Pilsen, is found by its own name.
    const int pilsen = places.findPlace("Pilsen", true);
    ASSERT_GE(pilsen, 0);
    EXPECT_EQ(places.findPlace("Plzeň", true), pilsen);
    EXPECT_EQ(places.findPlace("Plzen", true), pilsen);
    EXPECT_EQ(places.findPlace("Pizen", true), -1);
}

}  // namespace
