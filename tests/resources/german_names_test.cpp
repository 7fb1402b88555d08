// The shipped world sets print a place as a German atlas does today, and find places and
// countries by the German names German readers type, whatever the map shows.

#include <gtest/gtest.h>

#include "shipped_sets.hpp"

#include <string>

#include "ot/dataset.hpp"

namespace {

// The place nearest `lon`/`lat` within a few kilometres; -1 when there is none.
int placeAt(const ot::Dataset& places, double lon, double lat) {
    constexpr double kNearDegrees = 0.15;
    int best = -1;
    double bestApart = kNearDegrees * kNearDegrees;
    for (size_t i = 0; i < places.records.size(); ++i) {
        const double dLon = places.records[i].labelLon - lon, dLat = places.records[i].labelLat - lat;
        if (dLon * dLon + dLat * dLat < bestApart) best = int(i), bestApart = dLon * dLon + dLat * dLat;
    }
    return best;
}

struct Spelling {
    double lon, lat;
    const char* shown;
};
constexpr Spelling kSpellings[] = {
    // Older German names German still prints for smaller cities.
    {5.57, 50.63, "Lüttich"}, {13.78, 45.65, "Triest"}, {11.12, 46.07, "Trient"}, {3.22, 51.21, "Brügge"},
    {17.23, 40.47, "Tarent"},
    // Older names German no longer prints give way to the city's own.
    {26.72, 58.38, "Tartu"}, {24.15, 45.80, "Sibiu"}, {7.33, 47.75, "Mulhouse"},
    // Not another transcription of the German catalog, but German or the place's own spelling.
    {66.96, 39.65, "Samarkand"}, {20.06, 32.12, "Bengasi"}, {85.83, 20.27, "Bhubaneswar"},
    {102.24, 6.12, "Kota Bharu"}, {4.56, 7.77, "Osogbo"}, {43.61, 43.50, "Naltschik"}, {54.99, 51.16, "Sol-Ilezk"},
    {102.66, 58.00, "Ust-Ilimsk"}, {-96.72, 17.06, "Oaxaca"}, {-5.81, 35.78, "Tanger"}, {39.82, 21.43, "Mekka"},
    // Natural Earth's spelling where the gazetteer's one letter off it is none.
    {77.35, 11.11, "Tiruppur"}, {73.99, 31.71, "Sheikhupura"}, {70.13, 28.30, "Sadiqabad"}, {95.75, 17.79, "Letpadan"},
    {63.11, 52.97, "Rudny"},
    // Romanian and Moldovan names with the comma below.
    {27.58, 47.16, "Iași"}, {24.56, 46.55, "Târgu Mureș"}, {26.02, 44.94, "Ploiești"}, {24.87, 44.86, "Pitești"},
    {24.50, 47.13, "Bistrița"}, {26.37, 46.93, "Piatra Neamț"}, {27.18, 45.70, "Focșani"}, {21.89, 45.30, "Reșița"},
    {26.67, 47.75, "Botoșani"}, {25.46, 44.93, "Târgoviște"}, {27.93, 47.76, "Bălți"},
};

TEST(ShippedGermanNames, MapShowsTheAtlasSpelling) {
    const ot::Dataset places = shippedSet(10, "_places");
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(s.shown);
        const int index = placeAt(places, s.lon, s.lat);
        ASSERT_GE(index, 0);
        EXPECT_EQ(shownName(places, places.records[size_t(index)]), s.shown);
    }
}

// The cedilla letters that Romanian does not write: ş ţ Ş Ţ.
bool hasCedillaST(const std::string& text) {
    for (const char* letter : {"ş", "ţ", "Ş", "Ţ"})
        if (text.find(letter) != std::string::npos) return true;
    return false;
}

TEST(ShippedGermanNames, RomanianAndMoldovanNamesWriteTheCommaBelow) {
    for (const int level : {110, 50, 10}) {
        const ot::Dataset places = shippedSet(level, "_places");
        int seen = 0;
        for (const ot::CountryRecord& r : places.records) {
            const std::string iso = places.str(r.iso);
            if (iso != "ROU" && iso != "MDA") continue;
            ++seen;
            SCOPED_TRACE(std::to_string(level) + " m: " + places.str(r.name));
            EXPECT_FALSE(hasCedillaST(places.str(r.name)));
            EXPECT_FALSE(hasCedillaST(places.str(r.localName)));
            EXPECT_FALSE(hasCedillaST(ot::otherNamesOf(places, r)));
        }
        EXPECT_GT(seen, 0) << level;
    }
}

struct Found {
    const char* query;
    double lon, lat;  // where the place lies
};
constexpr Found kPlaceNames[] = {
    // German names of the gazetteer's German catalog, shown or not.
    {"Lüttich", 5.57, 50.63}, {"Trient", 11.12, 46.07}, {"Mülhausen", 7.33, 47.75}, {"Hermannstadt", 24.15, 45.80},
    {"Dorpat", 26.72, 58.38}, {"Samarqand", 66.96, 39.65},
    // German names the catalog lacks.
    {"Lemberg", 24.02, 49.84}, {"Reval", 24.75, 59.44}, {"Laibach", 14.51, 46.05}, {"Agram", 15.98, 45.81},
    {"Pressburg", 17.11, 48.15},
    // The cedilla as typed still finds the comma below.
    {"Iaşi", 27.58, 47.16}, {"Târgu Mureş", 24.56, 46.55},
};

TEST(ShippedGermanNames, PlacesFoundByTheirGermanNames) {
    const ot::Dataset places = shippedSet(10, "_places");
    for (const Found& f : kPlaceNames) {
        SCOPED_TRACE(f.query);
        const int index = places.findPlace(f.query, true);
        ASSERT_GE(index, 0);
        EXPECT_EQ(index, placeAt(places, f.lon, f.lat));
    }
}

struct CountryName {
    const char* query;
    const char* iso;
    bool inCoarsestSet = true;  // small island states start at 50 m
};
constexpr CountryName kCountryNames[] = {
    {"Großbritannien", "GBR"},        {"England", "GBR"},         {"Holland", "NLD"},
    {"Tschechische Republik", "CZE"}, {"Weißrussland", "BLR"},    {"Birma", "MMR"},
    {"Burma", "MMR"},                 {"Osttimor", "TLS"},        {"Swasiland", "SWZ"},
    {"Demokratische Republik Kongo", "COD"}, {"Elfenbeinküste", "CIV"},
    {"Kirgistan", "KGZ"},             {"Moldawien", "MDA"},       {"Bosnien-Herzegowina", "BIH"},
    {"Kap Verde", "CPV", false},
};

TEST(ShippedGermanNames, CountriesFoundByTheirGermanNamesAtEveryLevel) {
    for (const int level : {110, 50, 10}) {
        const ot::Dataset countries = shippedSet(level, "");
        for (const CountryName& c : kCountryNames) {
            if (level == 110 && !c.inCoarsestSet) continue;
            SCOPED_TRACE(std::to_string(level) + " m: " + c.query);
            const int index = countries.findCountry(c.query, nullptr, true);
            ASSERT_GE(index, 0);
            EXPECT_STREQ(countries.str(countries.records[size_t(index)].iso), c.iso);
        }
    }
}

}  // namespace
