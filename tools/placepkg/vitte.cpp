// Vitte on the narrow island of Hiddensee as a generated stand-in: a plausible island coast (not
// surveyed), the car-free village with its lanes, paths and tracks, thatched houses, the harbour,
// heath, meadows and the places' names.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "package_builder.hpp"

namespace placepkg {

namespace {

double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// West and east coast of the island at y (metres north of the centre).
double westCoast(double y) {
    return -330.0 - 320.0 * std::exp(-(y - 200.0) * (y - 200.0) / (2 * 700.0 * 700.0)) - 900.0 * smooth((y - 1800.0) / 1200.0) -
           60.0 * std::sin(y / 430.0) + 25.0 * std::sin(y / 170.0);
}
double eastCoast(double y) {
    const double harbourBulge = 420.0 * std::exp(-(y * y) / (2 * 650.0 * 650.0));
    return 330.0 + harbourBulge + 1200.0 * smooth((y - 2000.0) / 1000.0) - 150.0 * smooth((-y - 800.0) / 800.0) +
           30.0 * std::sin(y / 260.0);
}
// The island's spine, a little west of its middle.
double spine(double y) { return westCoast(y) + 0.45 * (eastCoast(y) - westCoast(y)); }

std::vector<Xy> alongSpine(double y0, double y1, double offset) {
    std::vector<Xy> out;
    const double step = y1 > y0 ? 100.0 : -100.0;
    for (double y = y0; step > 0 ? y <= y1 + 1e-9 : y >= y1 - 1e-9; y += step) out.push_back({spine(y) + offset, y});
    return out;
}

std::vector<Xy> ellipse(Xy centre, double rx, double ry, int steps) {
    std::vector<Xy> out;
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        out.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return out;
}

bool onLand(Xy p, double margin) { return p.x > westCoast(p.y) + margin && p.x < eastCoast(p.y) - margin; }

}  // namespace

PackageBuilder makeVitte() {
    PackageBuilder b(13.1150, 54.5575, 3000.0, 3500.0);
    b.setOrigin("Vitte, Hiddensee (generated example)", "Vitte auf Hiddensee (generiertes Beispiel)");
    const double H = b.halfHeight();
    Random random(0x56495454u);

    // The island and the small ferry islet; the sea is the water-coloured extent around them.
    std::vector<Xy> island;
    for (double y = -H; y <= H + 1e-9; y += 50.0) island.push_back({westCoast(y), y});
    for (double y = H; y >= -H - 1e-9; y -= 50.0) island.push_back({eastCoast(y), y});
    b.addArea(File::Land, "Hiddensee", "island", island);
    b.addArea(File::Land, "Fährinsel", "islet", ellipse({1500, -2200}, 380, 220, 36));

    // Water: the harbour basin, a pond and ditches across the meadows.
    const double harbourY = 120.0;
    const double quay = eastCoast(harbourY);
    b.addArea(File::Water, "Hafen Vitte", "basin", rectangle({quay - 45, harbourY}, 90, 70));
    b.addArea(File::Water, "Weiher", "pond", ellipse({150, 2350}, 70, 45, 20));
    b.addLine(File::Water, "", "ditch", {{spine(-1100) + 40, -1100}, {eastCoast(-1150) - 30, -1150}});
    b.addLine(File::Water, "", "ditch", {{spine(1300) + 40, 1300}, {eastCoast(1250) - 30, 1250}});

    // Heath, the spa garden and land use.
    std::vector<Xy> heath;
    for (double y = -2600; y <= -1200; y += 100) heath.push_back({westCoast(y) + 40, y});
    for (double y = -1200; y >= -2600; y -= 100) heath.push_back({spine(y) - 25, y});
    b.addArea(File::Parks, "Dünenheide", "nature_reserve", heath);
    b.addArea(File::Parks, "Kurpark", "park", rectangle({spine(450) - 120, 450}, 90, 70));
    std::vector<Xy> village;
    for (double y = -450; y <= 750; y += 100) village.push_back({westCoast(y) + 60, y});
    for (double y = 750; y >= -450; y -= 100) village.push_back({eastCoast(y) - 40, y});
    b.addArea(File::Landuse, "", "residential", village);
    std::vector<Xy> meadow;
    for (double y = -2400; y <= -600; y += 100) meadow.push_back({spine(y) + 25, y});
    for (double y = -600; y >= -2400; y -= 100) meadow.push_back({eastCoast(y) - 30, y});
    b.addArea(File::Landuse, "", "meadow", meadow);
    std::vector<Xy> fields;
    for (double y = 950; y <= 2100; y += 100) fields.push_back({spine(y) + 25, y});
    for (double y = 2100; y >= 950; y -= 100) fields.push_back({eastCoast(y) - 40, y});
    b.addArea(File::Landuse, "", "farmland", fields);
    b.addArea(File::Landuse, "", "farmyard", rectangle({spine(2500) + 200, 2500}, 160, 120));
    b.addArea(File::Landuse, "", "forest", rectangle({-450, 3150}, 500, 500));

    // The car-free island road, lanes of the village, paths, tracks and the harbour quay.
    b.addLine(File::Roads, "Süderende", "unclassified", alongSpine(-H, 0, 0));
    b.addLine(File::Roads, "Norderende", "unclassified", alongSpine(0, 2900, 0));
    std::vector<Xy> cyclePath = alongSpine(-H, -500, 35);
    cyclePath.push_back({spine(-450), -450});  // back onto the island road
    b.addLine(File::Roads, "Radweg Neuendorf", "cycleway", cyclePath);
    b.addLine(File::Roads, "Dünenweg", "path", [] {
        std::vector<Xy> out;
        for (double y = -3400; y <= 2700; y += 100) out.push_back({westCoast(y) + 45, y});
        return out;
    }());
    b.addLine(File::Roads, "Hafenweg", "residential", {{spine(harbourY), harbourY}, {quay - 95, harbourY}});
    b.addLine(File::Roads, "Am Bollwerk", "service", {{quay - 95, harbourY - 80}, {quay - 95, harbourY + 80}});
    const char* const lanes[] = {"Kirchweg", "Wiesenweg", "Zum Seglerhafen", "Achtern Diek", "Brunnenweg", "Strandstraße"};
    int lane = 0;
    for (double y = -350; y <= 650; y += 200, ++lane) {
        if (std::fabs(y - harbourY) < 60) continue;
        b.addLine(File::Roads, lanes[lane % 6], "residential", {{westCoast(y) + 70, y}, {spine(y), y + 5}, {eastCoast(y) - 50, y}});
    }
    // Footways between the lanes, ending a few metres short of them to be carried on to them.
    for (double y = -350; y <= 450; y += 200)
        b.addLine(File::Roads, "", "footway", {{spine(y + 15) - 110, y + 15}, {spine(y + 185) - 110, y + 185}});
    for (double y : {-1700.0, -900.0, 1500.0, 2100.0})
        b.addLine(File::Roads, "", "track", {{spine(y), y}, {eastCoast(y) - 40, y + 60}});
    b.addLine(File::Roads, "Strandzugang", "footway", {{spine(-800), -800}, {westCoast(-800) + 10, -790}});
    for (double y : {-2900.0, -2000.0})  // from the cycle path across the heath to the beach
        b.addLine(File::Roads, "", "footway", {{spine(y) + 40, y}, {westCoast(y) + 10, y + 10}});
    b.addLine(File::Roads, "", "footway", {{spine(1200), 1200}, {westCoast(1200) + 10, 1210}});
    b.addLine(File::Roads, "Reitweg", "bridleway", {{spine(2300), 2300}, {-600, 2700}, {-900, 3100}});
    b.addLine(File::Roads, "Weg zum Leuchtturm", "path", {{spine(2900), 2900}, {-300, 3150}, {-400, 3300}});
    b.addLine(File::Roads, "", "steps", {{-400, 3300}, {-420, 3340}});
    // A shore path behind the village's east ends, lanes across Kloster and a path round the hill.
    std::vector<Xy> shorePath;
    for (double y = -380; y <= 680; y += 50) shorePath.push_back({eastCoast(y) - 58, y});
    b.addLine(File::Roads, "Uferweg", "footway", shorePath);
    std::vector<Xy> eastPath;
    for (double y = 1400; y <= 2750; y += 50) eastPath.push_back({eastCoast(y) - 70, y});
    b.addLine(File::Roads, "Ostweg", "path", eastPath);
    for (const auto& [name, y] : {std::pair{"Zum Hochland", 2000.0}, std::pair{"Am Dornbusch", 2700.0}})
        b.addLine(File::Roads, name, "residential", {{westCoast(y) + 60, y}, {spine(y), y}, {eastCoast(y) - 60, y}});
    b.addLine(File::Roads, "Hügelweg", "path", {{-900, 3100}, {-650, 3250}, {-400, 3300}});
    // The heath path leaves the island road at both ends.
    std::vector<Xy> heathPath = alongSpine(-2500, -1300, -180);
    heathPath.insert(heathPath.begin(), {spine(-2550), -2550});
    heathPath.push_back({spine(-1250), -1250});
    b.addLine(File::Roads, "Heideweg", "footway", heathPath);

    // Houses along the lanes of Vitte, the hamlet of Plogshagen and Kloster in the north.
    const auto houses = [&](double y0, double y1, int count) {
        for (int i = 0; i < count; ++i) {
            const double y = random.range(y0, y1);
            const Xy centre{random.range(westCoast(y) + 90, eastCoast(y) - 70), y};
            if (!onLand(centre, 60) || std::fabs(centre.x - spine(y)) < 22) continue;
            b.addBuilding(centre, random.range(9, 15), random.range(7, 11), random.range(-0.25, 0.25), random.range(5.5, 9));
        }
    };
    houses(-520, 820, 260);
    houses(-900, -550, 25);
    houses(2550, 3050, 70);
    b.addBuilding({quay - 130, harbourY + 70}, 24, 12, 0.0, 7);      // harbour office
    b.addBuilding({spine(250) - 60, 250}, 22, 12, 0.1, 14);          // church
    b.addBuilding({-400, 3300}, 8, 8, 0.0, 28);                      // lighthouse

    b.addPlace("Vitte", "village", {spine(150), 150}, 480, 1);
    b.addPlace("Kloster", "village", {spine(2800), 2800}, 280, 1);
    b.addPlace("Plogshagen", "hamlet", {spine(-720), -720}, 40, 2);
    b.addPlace("Dünenheide", "locality", {westCoast(-1900) + 150, -1900}, 0, 3);
    b.addPlace("Leuchtturm Dornbusch", "locality", {-400, 3300}, 0, 4);
    return b;
}

}  // namespace placepkg
