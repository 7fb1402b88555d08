// The harbour district of Hamburg as a generated stand-in: the Elbe with its basins, canals and the
// Inner Alster, parks, roads of every class, city blocks with heights and the quarters' names.
// Street names are real names of the district; their courses and all buildings are invented.

#include <cmath>
#include <string>
#include <vector>

#include "package_builder.hpp"

namespace placepkg {

namespace {

struct Box {
    double x0, y0, x1, y1;
    bool contains(Xy p, double pad) const { return p.x > x0 - pad && p.x < x1 + pad && p.y > y0 - pad && p.y < y1 + pad; }
};

// North and south bank of the Elbe at x.
double northBank(double x) { return -120.0 - 0.06 * x + 40.0 * std::sin(x / 700.0); }
double southBank(double x) { return northBank(x) - 420.0; }

std::vector<Xy> line(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y1}}; }

// The y of a west-to-east line at x.
double onLine(const std::vector<Xy>& points, double x) {
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (x >= points[i].x && x <= points[i + 1].x)
            return points[i].y + (points[i + 1].y - points[i].y) * (x - points[i].x) / (points[i + 1].x - points[i].x);
    return points.back().y;
}

std::vector<Xy> bankLine(double (*bank)(double), double offset, double x0, double x1) {
    std::vector<Xy> out;
    for (double x = x0; x <= x1 + 1e-9; x += 100.0) out.push_back({x, bank(x) + offset});
    return out;
}

const char* const kStreetNames[] = {
    "Deichstraße",   "Steintwiete",     "Großer Burstah", "Kleine Reichenstraße", "Dovenfleet",  "Brandstwiete",
    "Neuer Wall",     "Poolstraße",     "Wexstraße",      "Hohe Bleichen",         "Kajen",       "Bei den Mühren",
    "Holzbrücke",    "Rodingsmarkt",    "Herrlichkeit",    "Admiralitätstraße",    "Stadthausbrücke", "Bleichenbrücke",
    "Große Bleichen", "Alter Wall",     "Schauenburgerstraße", "Pelzerstraße",    "Kattrepel",   "Zippelhaus",
};

}  // namespace

PackageBuilder makeHamburg() {
    PackageBuilder b(9.9925, 53.5435, 2550.0, 1250.0);
    b.setOrigin("Hamburg Harbour (generated example)", "Hamburg Hafen (generiertes Beispiel)");
    const double W = b.halfWidth();
    const double H = b.halfHeight();
    Random random(0x48414D42u);

    // Land on both banks; the water-coloured extent shows between them.
    std::vector<Xy> north = bankLine(northBank, 0.0, -W, W);
    north.push_back({W, H});
    north.push_back({-W, H});
    b.addArea(File::Land, "", "land", north);
    std::vector<Xy> south = {{-W, -H}, {W, -H}};
    for (double x = W; x >= -W - 1e-9; x -= 100.0) south.push_back({x, southBank(x)});
    b.addArea(File::Land, "", "land", south);

    // Water: the river, basins, canals and the Inner Alster. Buildings keep clear of each box.
    std::vector<Box> keepClear;
    std::vector<Xy> river = bankLine(northBank, 0.0, -W, W);
    for (double x = W; x >= -W - 1e-9; x -= 100.0) river.push_back({x, southBank(x)});
    b.addArea(File::Water, "Norderelbe", "river", river);
    const struct {
        const char* name;
        double x;
    } southBasins[] = {{"Kuhwerder Hafen", -1900}, {"Kaiser-Wilhelm-Hafen", -1100}, {"Ellerholzhafen", -300},
                       {"Hansahafen", 500}, {"Moldauhafen", 1300}};
    for (const auto& basin : southBasins) {
        const double top = southBank(basin.x) + 20.0;
        b.addArea(File::Water, basin.name, "basin", rectangle({basin.x, (top - 1150.0) / 2}, 170, top + 1150.0));
        keepClear.push_back({basin.x - 85, -1150, basin.x + 85, top});
    }
    const struct {
        const char* name;
        double x0, x1, top;
    } northBasins[] = {{"Sandtorhafen", -700, -520, 60}, {"Grasbrookhafen", -300, -150, 40}, {"Baakenhafen", 700, 1500, -40}};
    for (const auto& basin : northBasins) {
        const double bottom = northBank((basin.x0 + basin.x1) / 2) - 20.0;
        b.addArea(File::Water, basin.name, "basin",
                  rectangle({(basin.x0 + basin.x1) / 2, (bottom + basin.top) / 2}, basin.x1 - basin.x0, basin.top - bottom));
        keepClear.push_back({basin.x0, bottom, basin.x1, basin.top});
    }
    b.addArea(File::Water, "Zollkanal", "canal", polygon({{-1250, 165}, {-200, 170}, {900, 150}, {900, 180}, {-200, 200}, {-1250, 195}}));
    keepClear.push_back({-1250, 150, 900, 200});
    b.addArea(File::Water, "Alsterfleet", "canal", rectangle({-850, 440}, 22, 520));
    keepClear.push_back({-861, 180, -839, 700});
    b.addArea(File::Water, "Nikolaifleet", "canal", rectangle({-350, 350}, 20, 340));
    keepClear.push_back({-360, 180, -340, 520});
    b.addArea(File::Water, "Binnenalster", "lake", polygon({{180, 960}, {640, 930}, {702, 1250}, {148, 1250}}));
    keepClear.push_back({150, 930, 700, 1250});
    b.addLine(File::Water, "Kleines Fleet", "ditch", {{1650, 900}, {1900, 1000}, {2200, 980}, {2500, 1100}});

    // Parks and land use.
    b.addArea(File::Parks, "Alter Elbpark", "park", polygon({{-2350, 450}, {-1750, 500}, {-1700, 1100}, {-2300, 1150}}));
    keepClear.push_back({-2350, 450, -1700, 1150});
    b.addArea(File::Parks, "Wallanlagen", "park", polygon({{-1650, 700}, {-1350, 720}, {-1300, 1250}, {-1600, 1250}}));
    keepClear.push_back({-1650, 700, -1300, 1250});
    b.addArea(File::Parks, "Lohsepark", "park", rectangle({1200, 180}, 180, 360));
    keepClear.push_back({1110, 0, 1290, 360});
    b.addArea(File::Parks, "Grasbrookpark", "park", rectangle({-40, 80}, 140, 100));
    keepClear.push_back({-110, 30, 30, 130});
    b.addArea(File::Landuse, "", "residential", rectangle({-1050, 980}, 500, 540));
    b.addArea(File::Landuse, "", "commercial", rectangle({300, 700}, 1000, 500));
    b.addArea(File::Landuse, "", "industrial", polygon({{-W, -H}, {W, -H}, {W, southBank(W) - 30}, {-W, southBank(-W) - 30}}));
    b.addArea(File::Landuse, "", "meadow", rectangle({1480, 60}, 240, 200));

    // Main roads.
    std::vector<Xy> boulevard;
    for (double x = -W; x <= W + 1e-9; x += 150.0) boulevard.push_back({x, 620.0 + 25.0 * std::sin(x / 500.0)});
    b.addLine(File::Roads, "Willy-Brandt-Straße", "primary", boulevard);
    // The bridge over the Elbe; the trunk road and the motorway's links end on it.
    const auto bridgeX = [H](double y) { return 1825.0 - 25.0 * y / H; };
    // It passes over the motorway on a bridge of its own.
    b.addLine(File::Roads, "Freihafenelbbrücke", "primary", line(bridgeX(H), H, bridgeX(-988), -988));
    b.addLine(File::Roads, "Freihafenelbbrücke", "primary", line(bridgeX(-988), -988, bridgeX(-1012), -1012), Way::Bridge);
    b.addLine(File::Roads, "Freihafenelbbrücke", "primary", line(bridgeX(-1012), -1012, bridgeX(-H), -H));
    b.addLine(File::Roads, "Amsinckstraße", "trunk", {{W, 900}, {2250, 500}, {2050, 100}, {bridgeX(0), 0}});
    b.addLine(File::Roads, "A 255", "motorway", bankLine([](double) { return -1000.0; }, 0.0, -W, W));
    b.addLine(File::Roads, "", "motorway_link", {{1500, -1000}, {1700, -950}, {bridgeX(-850), -850}});
    b.addLine(File::Roads, "", "motorway_link", {{2200, -1000}, {2000, -950}, {bridgeX(-850), -850}});
    // The harbour road climbs at its east end to the quay road.
    std::vector<Xy> hafenstrasse = bankLine(northBank, 70.0, -W, -900);
    hafenstrasse.push_back({-800, northBank(-800) + 200});
    b.addLine(File::Roads, "St. Pauli Hafenstraße", "secondary", hafenstrasse);
    b.addLine(File::Roads, "Am Sandtorkai", "secondary", bankLine(northBank, 200.0, -800, 1700));
    b.addLine(File::Roads, "Domstraße", "secondary", line(-100, 210, -120, H));
    b.addLine(File::Roads, "Überseeallee", "tertiary", {{-300, -20}, {600, -10}, {1600, -30}, {bridgeX(-40), -40}});
    b.addLine(File::Roads, "Großer Grasbrook", "residential", line(650, -11, 650, northBank(650) + 200));
    // Across the river: a bridge from the new town to the south bank, and the tunnel from St. Pauli.
    b.addLine(File::Roads, "Baakenhafenbrücke", "secondary", line(1100, -20, 1100, southBank(1100) - 60), Way::Bridge);
    b.addLine(File::Roads, "St. Pauli-Elbtunnel", "unclassified", line(-1500, northBank(-1500) + 70, -1500, southBank(-1500) - 60), Way::Tunnel);
    b.addLine(File::Roads, "Argentinienbrücke", "secondary", line(200, -14, 200, southBank(200) - 60));
    b.addLine(File::Roads, "Köhlbrandbrücke", "primary", line(-2450, northBank(-2450) + 70, -2450, southBank(-2450) - 60));
    b.addLine(File::Roads, "Dessauer Straße", "residential", line(900, southBank(900) - 60, 900, -980));
    const struct {
        const char* name;
        double x;
    } avenues[] = {{"Helgoländer Allee", -2000}, {"Königstraße", -1200}, {"Brandstwiete", 400}, {"Osakaallee", 1000}};
    for (const auto& avenue : avenues) {
        // The avenue through the old town ends on the Jungfernstieg at the Inner Alster.
        const double top = avenue.x == 400 ? 884.0 : H;
        b.addLine(File::Roads, avenue.name, "tertiary", line(avenue.x, northBank(avenue.x) + 70, avenue.x + 20 * (top - 620) / (H - 620), top));
    }
    b.addLine(File::Roads, "Veddeler Damm", "unclassified", bankLine(southBank, -60.0, -W, W));
    b.addLine(File::Roads, "Davidstraße", "residential", line(-2240, northBank(-2240) + 70, -2220, 620.0 + 25.0 * std::sin(-2220 / 500.0)));
    // Under the motorway in a short underpass.
    const auto reiherdammX = [&](double y) { return -2400.0 + 50.0 * (y + H) / (southBank(-2350) - 60 + H); };
    b.addLine(File::Roads, "Reiherdamm", "road", line(-2400, -H, reiherdammX(-1012), -1012));
    b.addLine(File::Roads, "Reiherdamm", "road", line(reiherdammX(-1012), -1012, reiherdammX(-988), -988), Way::Tunnel);
    b.addLine(File::Roads, "Reiherdamm", "road", line(reiherdammX(-988), -988, -2350, southBank(-2350) - 60));
    b.addLine(File::Roads, "Jungfernstieg", "pedestrian", {{160, 900}, {420, 880}, {660, 900}});
    b.addLine(File::Roads, "Kehrwiederspitze", "living_street", {{-1150, 80}, {-800, 90}});
    // The riverside path meets the harbour road at the landing stages and at its east end.
    b.addLine(File::Roads, "Landungsbrücken", "steps", {{-2100, northBank(-2100) + 30}, {-2100, northBank(-2100) + 70}});
    std::vector<Xy> riverside = bankLine(northBank, 30.0, -W, -900);
    riverside.push_back({-900, northBank(-900) + 70});
    b.addLine(File::Roads, "Elbuferweg", "cycleway", riverside);
    // Along the shores of the Inner Alster, where the streets of the old town end.
    b.addLine(File::Roads, "Ballindamm", "tertiary", {{660, 900}, {718, 1250}});
    b.addLine(File::Roads, "Neuer Jungfernstieg", "residential", {{160, 900}, {134, 1250}});
    b.addLine(File::Roads, "", "bridleway", {{-2300, 600}, {-2100, 800}, {-1900, 700}, {-1750, 1000}});

    // The block grid of the old town: streets every 140 m north-south, 180 m east-west.
    int nameIndex = 0;
    const auto nextName = [&]() -> std::string {
        if (random.unit() < 0.25) return "";
        return kStreetNames[nameIndex++ % static_cast<int>(std::size(kStreetNames))];
    };
    // They end at the shores of the Inner Alster and start on the Willy-Brandt-Straße.
    for (double y = 760; y < H - 40; y += 140) b.addLine(File::Roads, nextName(), "residential", line(-1300, y, 1600, y + 10), Way::Shore);
    for (double x = -1300; x <= 1600; x += 180) {
        if (std::fabs(x - 400) < 60) continue;
        b.addLine(File::Roads, nextName(), "residential", line(x, onLine(boulevard, x), x + 10, H), Way::Shore);
    }
    for (double y = 260; y < 600; y += 120) b.addLine(File::Roads, nextName(), "residential", line(-1300, y, 1700, y));
    // Harbour service roads along the basins, and quay footways along the canals.
    for (const auto& basin : southBasins) {
        for (double side : {-110.0, 110.0}) b.addLine(File::Roads, "", "service", line(basin.x + side, southBank(basin.x + side) - 60, basin.x + side, -980));
    }
    // The harbour edge road ties the service roads' ends together, bridging the basins.
    b.addLine(File::Roads, "Hafenrandstraße", "service", line(-W, -975, W, -975));
    for (double x : {-1500.0, 100.0}) {  // the motorway's junctions with it
        b.addLine(File::Roads, "", "motorway_link", {{x - 100, -1000}, {x, -975}});
        b.addLine(File::Roads, "", "motorway_link", {{x + 100, -1000}, {x, -975}});
    }
    b.addLine(File::Roads, "Brooktorkai", "footway", {{-1250, 210}, {-200, 215}, {900, 195}});
    b.addLine(File::Roads, "", "footway", {{-1250, 150}, {-200, 155}, {900, 135}});
    b.addLine(File::Roads, "", "path", {{-2300, 500}, {-2200, 700}, {-2000, 900}, {-1800, 1100}});
    b.addLine(File::Roads, "", "footway", {{-1600, onLine(boulevard, -1600)}, {-1450, 900}, {-1500, 1100}, {-1300, 1180}});
    b.addLine(File::Roads, "", "path", {{1130, 20}, {1200, 150}, {1270, 340}});

    // Buildings: perimeter blocks in the grid cells, warehouses by the canal, towers in the new town,
    // sheds in the harbour.
    const auto clear = [&](Xy p, double pad) {
        for (const Box& box : keepClear)
            if (box.contains(p, pad)) return false;
        return b.inside(p, 40.0) && p.y > northBank(p.x) + 90;
    };
    for (double y = 760; y + 140 < H; y += 140) {
        for (double x = -1300; x + 180 <= 1600; x += 180) {
            const int count = 2 + random.below(3);
            const double width = (180.0 - 24.0) / count;
            for (int i = 0; i < count; ++i) {
                const Xy centre{x + 12 + width * (i + 0.5), y + 5 + 70};
                if (!clear(centre, 30)) continue;
                b.addBuilding(centre, width - 4, 110 - random.range(0, 30), 0.0, random.range(14, 28));
            }
        }
    }
    for (double y = 260; y + 120 < 620; y += 120) {
        for (double x = -1300; x < 1700; x += 90) {
            const Xy centre{x + 45, y + 60};
            if (!clear(centre, 20)) continue;
            b.addBuilding(centre, 78, 95, 0.0, random.range(18, 30));
        }
    }
    for (double x = -1200; x < 850; x += 190) {
        // Between the quay footway north of the canal and the next street: 36 m deep.
        for (double y : {110.0, 236.0}) {
            const Xy centre{x + 95, y};
            if (!clear(centre, 8)) continue;
            b.addBuilding(centre, 175, y > 200 ? 36 : 40, 0.0, random.range(24, 28));  // warehouses
        }
    }
    for (double x = -250; x < 1650; x += 110) {
        for (double y : {-60.0, 60.0}) {
            const Xy centre{x + 55, y};
            if (!clear(centre, 25)) continue;
            const double height = random.unit() < 0.15 ? random.range(55, 85) : random.range(24, 45);
            b.addBuilding(centre, 80, 70, 0.0, height);
        }
    }
    b.addBuilding({-650, -150}, 120, 45, -0.12, 110.0);  // the concert hall on its quay
    for (const auto& basin : southBasins) {
        for (double side : {-170.0, 170.0}) {
            for (double y = southBank(basin.x + side) - 140; y > -930; y -= 130) {
                const Xy centre{basin.x + side, y};
                if (!b.inside(centre, 60)) continue;
                b.addBuilding(centre, 90, 100, 0.0, random.range(10, 20));
            }
        }
    }

    b.addPlace("HafenCity", "suburb", {600, 40}, 7000, 1);
    b.addPlace("Speicherstadt", "quarter", {-400, 240}, 300, 2);
    b.addPlace("Altstadt", "suburb", {100, 760}, 2500, 1);
    b.addPlace("Neustadt", "suburb", {-1100, 950}, 12000, 1);
    b.addPlace("St. Pauli", "suburb", {-2200, 300}, 22000, 1);
    b.addPlace("Steinwerder", "quarter", {-1200, -850}, 40, 3);
    b.addPlace("Kleiner Grasbrook", "suburb", {900, -850}, 1200, 2);
    b.addPlace("Überseequartier", "neighbourhood", {450, -60}, 500, 4);
    return b;
}

}  // namespace placepkg
