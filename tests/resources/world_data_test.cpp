// Checks the committed world data sets: every file loads, and the rings, lines, label points
// and attribute texts follow the rules the map drawing relies on.

#include <gtest/gtest.h>

#include "resources_dir.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace {

// Detail levels as they appear in file names; fileName(50, "_lakes") gives "ne_50m_lakes.otd", and
// each level is paired with each suffix in the loops below.
constexpr int kLevels[] = {110, 50, 10};
const char* const kSuffixes[] = {"", "_lakes", "_borders", "_places", "_states"};
// Only these layers are checked for polygon rings; border sets are checked as open lines and place
// sets must have no rings at all.
const char* const kPolygonSuffixes[] = {"", "_lakes", "_states"};

// A record's economy text must equal one entry character for character, numbered prefix included,
// so a reworded or trimmed text fails.
const std::set<std::string> kEconomies = {
    "1. Developed region: G7",  "2. Developed region: nonG7", "3. Emerging region: BRIC",
    "4. Emerging region: MIKT", "5. Emerging region: G20",    "6. Developing region",
    "7. Least developed region"};
const std::set<std::string> kIncomes = {"1. High income: OECD", "2. High income: nonOECD", "3. Upper middle income",
                                        "4. Lower middle income", "5. Low income"};

std::string fileName(int level, const char* suffix) {
    return "ne_" + std::to_string(level) + "m" + suffix + ".otd";
}

// Shoelace area in square degrees, positive when the ring runs counter-clockwise with longitude as
// x and latitude as y. The ring is taken by value because the first loop rewrites its longitudes.
double signedArea(std::vector<ot::Point> ring) {
    for (size_t i = 1; i < ring.size(); ++i) {
        // Shifts each longitude by a whole multiple of 360 so it lies within 180 of the previous
        // one: 179 then -179 gives round(-358/360) = -1, so -179 becomes 181 and a ring crossing
        // the antimeridian keeps its small area instead of spanning the globe.
        ring[i].lon -= 360.0 * std::round((ring[i].lon - ring[i - 1].lon) / 360.0);
    }
    double twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const auto& a = ring[i];
        // The modulo closes the ring with the edge from the last point back to the first.
        const auto& b = ring[(i + 1) % ring.size()];
        twice += a.lon * b.lat - b.lon * a.lat;
    }
    return twice / 2;
}

// Caches loaded sets by path for the life of one test; a file missing from disk sets a flag that
// stays set, so SKIP_WITHOUT_FILES skips the test from then on.
class WorldData : public ::testing::Test {
protected:
    // Loads one committed set; skips the test when the files are not there.
    const ot::Dataset& set(int level, const char* suffix) {
        const std::string path = resourcesDir() + "/" + fileName(level, suffix);
        // A missing file yields the shared empty set; callers must check skipped() before reading
        // it, which the macro does right after each call.
        if (!std::filesystem::exists(path)) {
            skipped_ = true;
            return empty_;
        }
        // operator[] creates an empty slot on first use; a slot with no records counts as not
        // loaded, so a set that loads empty or fails is loaded again on the next call.
        auto& slot = loaded_[path];
        if (slot.records.empty()) {
            std::string err;
            // EXPECT rather than ASSERT, so a failed load is reported and the test goes on with
            // whatever the slot holds.
            EXPECT_TRUE(slot.load(path, &err)) << err;
        }
        return slot;
    }
    bool skipped() const { return skipped_; }

    // Linear search on the record's own name, not its German one; returns the first match or -1,
    // which callers guard with ASSERT_GE.
    static int find(const ot::Dataset& d, const std::string& name) {
        for (size_t i = 0; i < d.records.size(); ++i) {
            if (name == d.str(d.records[i].name)) return int(i);
        }
        return -1;
    }

private:
    // std::map keeps element addresses stable as more sets are inserted, so references returned by
    // set() stay valid within a test.
    std::map<std::string, ot::Dataset> loaded_;
    ot::Dataset empty_;
    bool skipped_ = false;
};

// Expands to an unbraced if; GTEST_SKIP returns from the test body, so it must come right after
// the set() call it guards.
#define SKIP_WITHOUT_FILES() \
    if (skipped()) GTEST_SKIP() << "world data sets not found under " << resourcesDir()

TEST_F(WorldData, EveryFileLoadsWithItsLevelAndQuantisation) {
    for (int level : kLevels) {
        for (const char* suffix : kSuffixes) {
            SCOPED_TRACE(fileName(level, suffix));
            const ot::Dataset& d = set(level, suffix);
            SKIP_WITHOUT_FILES();
            EXPECT_EQ(d.level, level);
            // Stored coordinates lie on a grid of one millionth of a degree; the lakes test rounds
            // decoded points back onto this grid.
            EXPECT_EQ(d.quantization, 1000000);
            EXPECT_FALSE(d.records.empty());
        }
    }
}

TEST_F(WorldData, PolygonRingsHaveThreePointsAndHolesWindOppositeToTheirOuterRing) {
    std::vector<ot::Point> pts;
    for (int level : kLevels) {
        for (const char* suffix : kPolygonSuffixes) {
            SCOPED_TRACE(fileName(level, suffix));
            const ot::Dataset& d = set(level, suffix);
            SKIP_WITHOUT_FILES();
            int holes = 0;
            for (const auto& r : d.records) {
                // Reset for every record, so a hole is only ever compared with an outer ring of
                // its own record and the same part number; if a part has two outer rings the later
                // one wins.
                std::map<uint32_t, double> outerArea;
                for (uint32_t k = r.firstRing; k < r.firstRing + r.ringCount; ++k) {
                    const auto& ring = d.rings[k];
                    d.decodeRing(ring, &pts);
                    ASSERT_GE(pts.size(), 3u) << d.str(r.name);
                    ASSERT_EQ(pts.size(), ring.pointCount) << d.str(r.name);
                    ASSERT_LE(ring.flags, 1u) << d.str(r.name);
                    if (ring.flags == 0) outerArea[ring.part] = signedArea(pts);
                }
                for (uint32_t k = r.firstRing; k < r.firstRing + r.ringCount; ++k) {
                    const auto& ring = d.rings[k];
                    if (ring.flags != ot::kRingHole) continue;
                    ++holes;
                    ASSERT_TRUE(outerArea.count(ring.part)) << "hole without outer ring in " << d.str(r.name);
                    d.decodeRing(ring, &pts);
                    // Opposite winding makes the product of the two signed areas negative, for
                    // example an outer ring of +12.5 and a hole of -0.3 give -3.75.
                    EXPECT_LT(signedArea(pts) * outerArea[ring.part], 0) << d.str(r.name);
                }
            }
            // Only the full-detail country set is required to contain at least one hole.
            if (level == 10 && std::string(suffix).empty()) {
                EXPECT_GT(holes, 0);  // South Africa around Lesotho
            }
        }
    }
}

TEST_F(WorldData, LakesNeitherRepeatNorShareEdges) {
    // Filled with the non-zero rule, a lake given twice would be covered twice and an edge two
    // lakes share would take the coverage of both sides.
    std::vector<ot::Point> pts;
    for (int level : kLevels) {
        SCOPED_TRACE(level);
        const ot::Dataset& d = set(level, "_lakes");
        SKIP_WITHOUT_FILES();
        // Key is an edge given by its two endpoints on the integer grid; value is the index of the
        // first record that used it.
        std::map<std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>>, size_t> owner;
        int shared = 0;
        for (size_t r = 0; r < d.records.size(); ++r) {
            const auto& record = d.records[r];
            for (uint32_t k = record.firstRing; k < record.firstRing + record.ringCount; ++k) {
                d.decodeRing(d.rings[k], &pts);
                for (size_t i = 0; i < pts.size(); ++i) {
                    const auto q = [&](const ot::Point& p) {
                        // Comparing grid integers rather than decoded doubles means two lakes
                        // built from the same stored points match exactly.
                        return std::make_pair(static_cast<int32_t>(std::lround(p.lon * d.quantization)),
                                              static_cast<int32_t>(std::lround(p.lat * d.quantization)));
                    };
                    auto a = q(pts[i]);
                    auto b = q(pts[(i + 1) % pts.size()]);
                    // Ordering the endpoints makes A to B and B to A the same key, so an edge two
                    // lakes traverse in opposite directions is still found.
                    if (b < a) std::swap(a, b);
                    const auto [it, fresh] = owner.emplace(std::make_pair(a, b), r);
                    // Counts only edges already owned by a different record; an edge a record
                    // repeats within its own rings is not counted.
                    shared += !fresh && it->second != r;
                }
            }
        }
        EXPECT_EQ(shared, 0);
    }
}

TEST_F(WorldData, BorderLinesAreOpenAndHaveAtLeastThreePoints) {
    std::vector<ot::Point> pts;
    for (int level : kLevels) {
        SCOPED_TRACE(level);
        const ot::Dataset& d = set(level, "_borders");
        SKIP_WITHOUT_FILES();
        for (const auto& r : d.records) {
            // Each border record must carry at least one line.
            ASSERT_GT(r.ringCount, 0u) << d.str(r.name);
            for (uint32_t k = r.firstRing; k < r.firstRing + r.ringCount; ++k) {
                EXPECT_EQ(d.rings[k].flags, ot::kRingOpen) << d.str(r.name);
                d.decodeRing(d.rings[k], &pts);
                EXPECT_GE(pts.size(), 3u) << d.str(r.name);
            }
        }
    }
}

TEST_F(WorldData, EveryLabelPointLiesInsideItsBoundingBox) {
    for (int level : kLevels) {
        for (const char* suffix : kSuffixes) {
            SCOPED_TRACE(fileName(level, suffix));
            const ot::Dataset& d = set(level, suffix);
            SKIP_WITHOUT_FILES();
            for (const auto& r : d.records) {
                // The bounds are inclusive, so a label point exactly on the box edge passes.
                EXPECT_TRUE(r.labelLon >= r.minLon && r.labelLon <= r.maxLon && r.labelLat >= r.minLat &&
                            r.labelLat <= r.maxLat)
                    << d.str(r.name);
            }
        }
    }
}

TEST_F(WorldData, EconomyAndIncomeAreNaturalEarthsOwnTexts) {
    for (int level : kLevels) {
        SCOPED_TRACE(level);
        const ot::Dataset& d = set(level, "");
        SKIP_WITHOUT_FILES();
        for (const auto& r : d.records) {
            const std::string economy = d.str(r.economy), income = d.str(r.income);
            // Only units that no attribute table knows (a few at 10 m) go without.
            if (level == 10 && economy.empty() && income.empty()) continue;
            EXPECT_TRUE(kEconomies.count(economy)) << d.str(r.name) << ": " << economy;
            EXPECT_TRUE(kIncomes.count(income)) << d.str(r.name) << ": " << income;
        }
    }
}

TEST_F(WorldData, CountriesCarryGermanNamesRegionsAndFigures) {
    struct Case {
        const char* name;
        const char* localName;
        const char* subregion;
    };
    const Case cases[] = {{"France", "Frankreich", "Western Europe"}, {"Germany", "Deutschland", "Western Europe"}};
    for (int level : kLevels) {
        const ot::Dataset& d = set(level, "");
        SKIP_WITHOUT_FILES();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(level) + " " + c.name);
            const int i = find(d, c.name);
            ASSERT_GE(i, 0);
            const auto& r = d.records[size_t(i)];
            EXPECT_STREQ(d.str(r.localName), c.localName);
            EXPECT_STREQ(d.str(r.continent), "Europe");
            EXPECT_STREQ(d.str(r.region), "Europe");
            EXPECT_STREQ(d.str(r.subregion), c.subregion);
            EXPECT_GT(r.population, 1e7);
            EXPECT_GT(r.gdp, 1e5);
            // These country records must carry no zoom limits: both are NaN.
            EXPECT_TRUE(std::isnan(r.minZoom) && std::isnan(r.maxZoom));
        }
    }
}

TEST_F(WorldData, AntarcticaIsClosedAlongTheSouthPole) {
    std::vector<ot::Point> pts;
    for (int level : kLevels) {
        SCOPED_TRACE(level);
        const ot::Dataset& d = set(level, "");
        SKIP_WITHOUT_FILES();
        const int i = find(d, "Antarctica");
        ASSERT_GE(i, 0);
        const auto& r = d.records[size_t(i)];
        bool closed = false;
        for (uint32_t k = r.firstRing; k < r.firstRing + r.ringCount; ++k) {
            d.decodeRing(d.rings[k], &pts);
            int atPole = 0;
            // Exact comparison, so only points decoded to exactly -90 count as lying on the pole.
            for (const auto& p : pts) atPole += p.lat == -90.0;
            // The pole edge runs all the way round: its points step by at most 90 degrees.
            if (atPole >= 5 && d.rings[k].flags == 0) closed = std::fabs(signedArea(pts)) > 3000;
        }
        // Each outer ring with five or more pole points overwrites closed, so the last such ring
        // decides the result.
        EXPECT_TRUE(closed);
    }
}

TEST_F(WorldData, SmallScaleStatesAreTheUnitedStatesOnly) {
    const ot::Dataset& d = set(110, "_states");
    SKIP_WITHOUT_FILES();
    // The 110 m states set holds exactly 51 records, every one with the code USA.
    EXPECT_EQ(d.records.size(), 51u);
    for (const auto& r : d.records) EXPECT_STREQ(d.str(r.iso), "USA") << d.str(r.name);
}

TEST_F(WorldData, PlacesArePointsWithPopulationAndGermanNames) {
    for (int level : kLevels) {
        SCOPED_TRACE(level);
        const ot::Dataset& d = set(level, "_places");
        SKIP_WITHOUT_FILES();
        // Places are bare points: the set holds no ring data at all.
        EXPECT_TRUE(d.rings.empty());
        const int moscow = find(d, "Moscow");
        ASSERT_GE(moscow, 0);
        EXPECT_STREQ(d.str(d.records[size_t(moscow)].localName), "Moskau");
        EXPECT_GT(d.records[size_t(moscow)].population, 1e7);
    }
    const ot::Dataset& all = set(10, "_places");
    const int munich = find(all, "Munich");
    ASSERT_GE(munich, 0);
    EXPECT_STREQ(all.str(all.records[size_t(munich)].localName), "München");
    // Finer levels hold more places: the 10 m set has more records than the 50 m set, which has
    // more than the 110 m set.
    EXPECT_GT(all.records.size(), set(50, "_places").records.size());
    EXPECT_GT(set(50, "_places").records.size(), set(110, "_places").records.size());
}

// A German name belongs to its own place, not to a namesake elsewhere; places the sources list
// twice appear once; units without a CLDR name still have a German one.
TEST_F(WorldData, GermanNamesBelongToTheirPlaceAndEachPlaceAppearsOnce) {
    const ot::Dataset& places = set(10, "_places");
    SKIP_WITHOUT_FILES();
    // Matches on both name and country code and returns the first hit; a missing place is a
    // non-fatal failure and yields "?", which equals no expected name.
    const auto localNameOf = [&](const char* name, const char* iso) -> std::string {
        for (const auto& r : places.records)
            if (std::string(places.str(r.name)) == name && std::string(places.str(r.iso)) == iso) return places.str(r.localName);
        ADD_FAILURE() << name << " (" << iso << ") missing";
        return "?";
    };
    // An empty localName means the place must be shown by its own name, as the two Petersburgs and
    // Monticello in the USA are.
    const struct {
        const char* name;
        const char* iso;
        const char* localName;
    } named[] = {{"Petersburg", "USA", ""},        {"Monticello", "USA", ""},
                 {"St. Petersburg", "USA", ""},    {"St. Petersburg", "RUS", "Sankt Petersburg"},
                 {"Wroclaw", "POL", "Breslau"},     {"Vatican City", "VAT", "Vatikanstadt"}};
    for (const auto& c : named) {
        SCOPED_TRACE(std::string(c.name) + " " + c.iso);
        EXPECT_EQ(localNameOf(c.name, c.iso), c.localName);
    }
    int lampung = 0;
    // Counting by name: exactly one record shows that the doubly listed town was merged.
    for (const auto& r : places.records) lampung += std::string(places.str(r.name)) == "Bandar Lampung";
    EXPECT_EQ(lampung, 1);
    // No two places on one spot (within about 1 km).
    std::vector<const ot::CountryRecord*> sorted;
    for (const auto& r : places.records) sorted.push_back(&r);
    // Sorting by latitude lets the inner loop stop once the latitude gap reaches 0.009 degrees,
    // since every later place is at least that far north; closer pairs are measured with longitude
    // scaled by the cosine of the first place's latitude.
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->labelLat < b->labelLat; });
    for (size_t i = 0; i < sorted.size(); ++i)
        for (size_t j = i + 1; j < sorted.size() && sorted[j]->labelLat - sorted[i]->labelLat < 0.009; ++j)
            EXPECT_GT(std::hypot((sorted[j]->labelLon - sorted[i]->labelLon) * std::cos(sorted[i]->labelLat * M_PI / 180),
                                 sorted[j]->labelLat - sorted[i]->labelLat),
                      0.009)
                << places.str(sorted[i]->name) << " and " << places.str(sorted[j]->name);

    // German writes these few units as English does; every other unit has a German name.
    const std::set<std::string> sameInGerman = {"Somaliland", "Baikonur", "Akrotiri"};
    for (int level : kLevels) {
        const ot::Dataset& countries = set(level, "");
        for (const auto& r : countries.records) {
            if (!sameInGerman.count(countries.str(r.name))) {
                EXPECT_STRNE(countries.str(r.localName), "") << level << " " << countries.str(r.name);
            }
        }
    }
    const ot::Dataset& countries = set(10, "");
    // Looked up by its own name; only the 10 m set is checked for this unit.
    const int cyprus = find(countries, "N. Cyprus");
    ASSERT_GE(cyprus, 0);
    EXPECT_STREQ(countries.str(countries.records[size_t(cyprus)].localName), "Nordzypern");
}

// Kilometres from `p` to the nearest edge of the record's rings, on a sphere, when the point lies
// inside them (non-zero winding); a negative number when outside.
double kilometresInside(const ot::Dataset& d, const ot::CountryRecord& r, ot::Point p) {
    const double rad = M_PI / 180.0;
    // One degree of longitude covers cos(latitude) times the ground of one degree of latitude; at
    // 60 degrees north shrink is 0.5.
    const double shrink = std::cos(p.lat * rad);
    int winding = 0;
    double nearest = 1e300;
    std::vector<ot::Point> ring;
    // All rings of the record take part, holes included; as holes wind opposite to their outer
    // ring, a point in a hole gets +1 and -1 and ends outside.
    for (uint32_t k = 0; k < r.ringCount; ++k) {
        d.decodeRing(d.rings[r.firstRing + k], &ring);
        for (size_t i = 0; i < ring.size(); ++i) {
            ot::Point a = ring[i], b = ring[(i + 1) % ring.size()];
            // Brings a within 180 degrees of p, then b within 180 of a, so an edge across the
            // antimeridian stays short and lies next to p.
            a.lon = p.lon + std::remainder(a.lon - p.lon, 360.0);
            b.lon = a.lon + std::remainder(b.lon - a.lon, 360.0);
            // Winding number over latitude: an edge rising past p with p on its left adds one, one
            // falling past p with p on its right subtracts one; the half-open test counts a vertex
            // at p's latitude once.
            if (a.lat <= p.lat && b.lat > p.lat && (b.lon - a.lon) * (p.lat - a.lat) - (p.lon - a.lon) * (b.lat - a.lat) > 0) ++winding;
            if (a.lat > p.lat && b.lat <= p.lat && (b.lon - a.lon) * (p.lat - a.lat) - (p.lon - a.lon) * (b.lat - a.lat) < 0) --winding;
            // Nearest point of the edge in a plane around p, longitudes at their ground length.
            const double ax = (a.lon - p.lon) * shrink, ay = a.lat - p.lat;
            const double dx = (b.lon - a.lon) * shrink, dy = b.lat - a.lat;
            const double len2 = dx * dx + dy * dy;
            // t is where the perpendicular from p meets the edge, clamped to the segment; an edge
            // of zero length uses its start point.
            const double t = len2 > 0 ? std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0) : 0.0;
            nearest = std::min(nearest, std::hypot(ax + t * dx, ay + t * dy));
        }
    }
    // Converts degrees of arc to kilometres with the mean Earth radius of 6371.0088 km, about
    // 111.2 km per degree.
    const double km = nearest * 6371.0088 * rad;
    // The distance is to the nearest edge either way; only the winding decides its sign.
    return winding != 0 ? km : -km;
}

TEST_F(WorldData, CountryLabelPointsLieWellInsideTheirCountry) {
    // Shapes on which a point merely inside the largest ring sits at the coast or a border.
    const struct {
        const char* name;
        double kilometres;  // at least this far from the nearest coast or border
    } countries[] = {
        {"Italy", 100},    {"Chile", 100},     {"Norway", 90},   {"Croatia", 45},  {"Vietnam", 100},
        {"Indonesia", 180}, {"United States of America", 800}, {"Canada", 700}, {"Russia", 900}, {"France", 200},
    };
    for (int level : kLevels) {
        const ot::Dataset& d = set(level, "");
        SKIP_WITHOUT_FILES();
        for (const auto& c : countries) {
            SCOPED_TRACE(std::to_string(level) + " m: " + c.name);
            const int i = find(d, c.name);
            ASSERT_GE(i, 0);
            const ot::CountryRecord& r = d.records[size_t(i)];
            // A negative result means the label point lies outside the country and fails for every
            // listed distance.
            EXPECT_GE(kilometresInside(d, r, {r.labelLon, r.labelLat}), c.kilometres)
                << r.labelLon << ", " << r.labelLat;
        }
    }
}

}  // namespace
