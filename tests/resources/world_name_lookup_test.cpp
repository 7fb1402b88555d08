// The shipped world data sets find a place or country by every name it goes by, typed as users
// type it, and show one spelling of a place at every detail level.

#include <gtest/gtest.h>

#include "shipped_sets.hpp"

#include <cmath>
#include <string>

#include "ot/dataset.hpp"
#include "ot/lookup.hpp"

namespace {

std::string shownName(const ot::Dataset& set, int index) { return ::shownName(set, set.records[size_t(index)]); }

struct Typed {
    const char* query;
    const char* shown;  // the name of the place or country it must reach
    bool isPlace;
};
constexpr Typed kTyped[] = {
    // Own spellings of places shown by their German name, with and without accents, any case.
    {"Wrocław", "Breslau", true},     {"wroclaw", "Breslau", true},    {"Gdańsk", "Danzig", true},
    {"GDAŃSK", "Danzig", true},       {"Poznań", "Posen", true},       {"Genève", "Genf", true},
    {"geneve", "Genf", true},         {"Geneva", "Genf", true},        // not the small Geneva, Illinois
    {"Inowrocław", "Inowrocław", true},
    // Own spellings of places shown by them, typed with or without their marks.
    {"Yaoundé", "Yaoundé", true},     {"Yaounde", "Yaoundé", true},    {"Aarhus", "Aarhus", true},
    {"Århus", "Aarhus", true},        {"Iași", "Iași", true},          {"Iaşi", "Iași", true},
    {"IASI", "Iași", true},           {"Évora", "Évora", true},        {"Ústí nad Labem", "Ústí nad Labem", true},
    {"Panevėžys", "Panevėžys", true}, {"Malé", "Malé", true},          {"Québec", "Québec", true},
    {"Quebec", "Québec", true},       {"Astana", "Astana", true},      {"Hargeisa", "Hargeisa", true},
    {"Bangalore", "Bengaluru", true}, {"Sewastopol", "Sewastopol", true}, {"Sevastopol", "Sewastopol", true},
    // Countries by their German, Natural Earth and own names.
    {"Polska", "Polen", false},       {"Suisse", "Schweiz", false},    {"ÖSTERREICH", "Österreich", false}, {"САНКТ-ПЕТЕРБУРГ", "Sankt Petersburg", true},
    {"St. Petersburg", "Sankt Petersburg", true},  // not the smaller one in Florida
    {"Veliky Novgorod", "Weliki Nowgorod", true},
    {"Osterreich", "Österreich", false}, {"España", "Spanien", false}, {"Czech Republic", "Tschechien", false},
    // ä, ö, ü and ß typed as ae, oe, ue and ss; upper case in every script.
    {"Muenchen", "München", true},    {"Zuerich", "Zürich", true},     {"Koeln", "Köln", true},
    {"Nuernberg", "Nürnberg", true},  {"MUENCHEN", "München", true},   {"Oesterreich", "Österreich", false},
    {"МОСКВА", "Moskau", true},       {"Москва", "Moskau", true},      {"ΑΘΗΝΑ", "Athen", true},
    {"ÖSTERREICH", "Österreich", false}, {"САНКТ-ПЕТЕРБУРГ", "Sankt Petersburg", true},
    {"St. Petersburg", "Sankt Petersburg", true},  // not the smaller one in Florida
    {"Veliky Novgorod", "Weliki Nowgorod", true},
    // Small countries by their own names, not a longer name that holds them.
    {"Malta", "Malta", false},        {"Dominica", "Dominica", false}, {"Tonga", "Tonga", false},
    {"Cabo Verde", "Cabo Verde", false}, {"Färöer", "Färöer", false}, {"Faeroeer", "Färöer", false},
    {"St. Lucia", "St. Lucia", false}, {"Curaçao", "Curaçao", false}, {"Malediven", "Malediven", false},
};

// Names a German user types for a flight's goal, against the place or country meant.
TEST(WorldNameLookup, AbbreviationsSeparatorsScriptsAndExonyms) {
    const ot::Dataset countries = shippedSet(10, "");
    const ot::Dataset places = shippedSet(10, "_places");
    const Typed typed[] = {
        // Abbreviations are exact names of their countries, before any part of a name.
        {"VAE", "Vereinigte Arabische Emirate", false}, {"USA", "Vereinigte Staaten", false},
        {"UK", "Vereinigtes Königreich", false},        {"GB", "Vereinigtes Königreich", false},
        {"DR Kongo", "Kongo-Kinshasa", false},          {"ZAR", "Zentralafrikanische Republik", false},
        // Blanks, hyphens, periods and apostrophes are one separator, a missing one none.
        {"Neu Delhi", "Neu-Delhi", true},               {"Mexiko Stadt", "Mexiko-Stadt", true},
        {"St Petersburg", "Sankt Petersburg", true},    {"Sankt-Petersburg", "Sankt Petersburg", true},
        {"Papua Neuguinea", "Papua-Neuguinea", false},  {"Saudi Arabien", "Saudi-Arabien", false},
        {"Timor Leste", "Timor-Leste", false},          {"Xi’an", "Xian", true},
        {"Xi'an", "Xian", true},                       {"Be'er Scheva", "Be’er Scheva", true},
        {"Be’er Scheva", "Be’er Scheva", true},
        // Names in the place's own script, and German names a German reader knows.
        {"Београд", "Belgrad", true},                   {"Kyjiw", "Kiew", true},
        {"Windhuk", "Windhoek", true},                  {"Schanghai", "Shanghai", true},
        {"Königsberg", "Kaliningrad", true},            {"Charkow", "Charkiw", true},
        {"Ulan Bator", "Ulaanbaatar", true},            {"Saigon", "Ho-Chi-Minh-Stadt", true},
        // Natural Earth's names of places now shown by the gazetteer's.
        {"Antakya", "Antakya", true},                   {"Latakia", "Latakia", true},
        {"Archangelsk", "Archangelsk", true},           {"Chapecó", "Chapecó", true},
        {"Nischnewartowsk", "Nischnewartowsk", true},   {"Čačak", "Čačak", true},
        {"Icel", "Mersin", true},                       {"Bur Said", "Port Said", true},
        {"Saint Gallen", "St. Gallen", true},           {"Archangel", "Archangelsk", true},
        // Where the data has no place of the name, a part of one still goes somewhere.
        {"Halle", "Halley Station", true},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.query);
        const ot::ResolvedName r = ot::resolveName(countries, &places, t.query, nullptr, false);
        ASSERT_GE(r.index, 0);
        EXPECT_EQ(r.isPlace, t.isPlace);
        EXPECT_EQ(shownName(*r.dataset, r.index), t.shown);
    }
}

// No place record keeps a name that belongs to another town at its spot, or a misspelling of
// the town there, at any level.
TEST(WorldNameLookup, NoNaturalEarthNameOfAnotherTownAtItsSpot) {
    for (const int level : {110, 50, 10}) {
        const ot::Dataset places = shippedSet(level, "_places");
        for (const ot::CountryRecord& r : places.records) {
            const std::string name = places.str(r.name);
            SCOPED_TRACE(std::to_string(level) + " m: " + name);
            for (const char* wrong : {"Xapeco", "Nizhenvartovsk", "Jiaojing", "Icel", "Archangel", "Saint Gallen", "Hatay",
                                      "Al Ladhiqiyah", "Bur Said"})
                EXPECT_NE(name, wrong);
            const bool atCacak = std::abs(r.labelLon - 20.33) < 0.05 && std::abs(r.labelLat - 43.89) < 0.05;
            if (atCacak) {
                EXPECT_NE(name, "Pec");
            }
        }
    }
}

TEST(WorldNameLookup, OwnNameBeforeAnotherPlacesOtherName) {
    const ot::Dataset countries = shippedSet(10, "");
    const ot::Dataset places = shippedSet(10, "_places");
    struct Meant {
        const char* query;
        const char* shown;
        const char* country;  // the place's country code, where namesakes share the name shown
    };
    const Meant meant[] = {
        {"San José", "San José", "CRI"},  // Costa Rica's capital, not the larger San Jose in California
        {"San Jose", "San José", "CRI"},
        {"Gisenyi", "Gisenyi", "RWA"},    // not Goma, which carries its neighbour's name
        {"Klintsy", "Klinzy", "RUS"},     // not Bryansk
        {"Georgetown", "Georgetown", "GUY"},  // not George Town on Penang
        {"Roma", "Rom", "ITA"},           // Rome's own-language name, not Roma in Queensland
    };
    for (const Meant& m : meant) {
        SCOPED_TRACE(m.query);
        const ot::ResolvedName r = ot::resolveName(countries, &places, m.query, nullptr, false);
        ASSERT_GE(r.index, 0);
        ASSERT_TRUE(r.isPlace);
        EXPECT_EQ(shownName(*r.dataset, r.index), m.shown);
        EXPECT_STREQ(r.dataset->str(r.dataset->records[size_t(r.index)].iso), m.country);
    }
}

TEST(WorldNameLookup, TypedNamesReachTheirPlaceOrCountry) {
    const ot::Dataset countries = shippedSet(10, "");
    const ot::Dataset places = shippedSet(10, "_places");
    for (const Typed& t : kTyped) {
        SCOPED_TRACE(t.query);
        const ot::ResolvedName r = ot::resolveName(countries, &places, t.query, nullptr, false);
        ASSERT_GE(r.index, 0);
        EXPECT_EQ(r.isPlace, t.isPlace);
        EXPECT_EQ(shownName(*r.dataset, r.index), t.shown);
    }
}

TEST(WorldNameLookup, SourceMisspellingsAreGone) {
    const ot::Dataset places = shippedSet(10, "_places");
    struct Mended {
        const char* source;  // Natural Earth's spelling
        const char* shown;
        bool misspelt;       // a letter wrong, not only accents lost: no longer found by it
    };
    const Mended mended[] = {
        {"Shenyeng", "Shenyang", true},         {"Shijianzhuang", "Shijiazhuang", true},
        {"Jianmen", "Tianmen", true},           {"Mudangiang", "Mudanjiang", true},
        {"Sevastapol", "Sewastopol", true},     {"Akureyi", "Akureyri", true},
        {"Sri Jawewardenepura Kotte", "Sri Jayawardenepura Kotte", true},
        {"Usti Nad Labem", "Ústí nad Labem", false}, {"Evora", "Évora", false},
        {"Puerto Carreno", "Puerto Carreño", false}, {"General Guemes", "General Güemes", false},
        {"Ypacarai", "Ypacaraí", false},        {"Panevežys", "Panevėžys", false},
    };
    for (const Mended& m : mended) {
        SCOPED_TRACE(m.source);
        const int index = places.findPlace(m.shown, true);
        ASSERT_GE(index, 0);
        EXPECT_EQ(shownName(places, index), m.shown);
        EXPECT_EQ(places.findPlace(m.source, true), m.misspelt ? -1 : index);
    }
}

// The 10 m place of the same name near a place of a coarser level.
int samePlaceAt10m(const ot::Dataset& fine, const ot::Dataset& coarse, const ot::CountryRecord& r) {
    constexpr double kSameCityDegrees = 0.5;
    for (int i = 0; i < int(fine.records.size()); ++i) {
        const ot::CountryRecord& f = fine.records[size_t(i)];
        if (std::string(fine.str(f.name)) == coarse.str(r.name) && std::abs(f.labelLon - r.labelLon) < kSameCityDegrees &&
            std::abs(f.labelLat - r.labelLat) < kSameCityDegrees)
            return i;
    }
    return -1;
}

TEST(WorldNameLookup, APlaceReadsAlikeAtEveryLevel) {
    const ot::Dataset fine = shippedSet(10, "_places");
    for (const int level : {110, 50}) {
        const ot::Dataset coarse = shippedSet(level, "_places");
        ASSERT_FALSE(coarse.records.empty());
        for (const ot::CountryRecord& r : coarse.records) {
            SCOPED_TRACE(std::to_string(level) + " m: " + coarse.str(r.name));
            const int i = samePlaceAt10m(fine, coarse, r);
            ASSERT_GE(i, 0);
            const ot::CountryRecord& f = fine.records[size_t(i)];
            EXPECT_STREQ(coarse.str(r.localName), fine.str(f.localName));
            EXPECT_STREQ(coarse.str(r.economy), fine.str(f.economy));  // the other names
        }
    }
}

}  // namespace
