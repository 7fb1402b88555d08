/*
 * Test helpers that build regional packages in memory. OtdWriter turns items into .otd bytes.
 * PackageFiles holds a package as named byte vectors that a test changes one file at a time before
 * writing it into a TempFolder. soundPackage is the loadable baseline, and its anchor box
 * kWest..kNorth is the extent the other items stay within. opaquePixel and pixelNear compare drawn
 * pixels with style colours.
 */
#pragma once
// Small place packages written with the .otd writer, for the loader and drawing tests.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ot/otd_writer.hpp"
#include "ot/regional_map.hpp"
#include "ot/rgba.hpp"
#include "temp_folder.hpp"

namespace ot::test {

// The default anchor box.
constexpr double kWest = 10.0;
constexpr double kSouth = 53.5;
constexpr double kEast = 10.05;
constexpr double kNorth = 53.53;

// Four corners, south-west first and counter-clockwise in lon/lat, without repeating the first.
// With the default flags 0 the ring is not marked kRingOpen, unlike lineItem's.
inline OtdRing boxRing(double west, double south, double east, double north, uint32_t flags = 0, uint32_t part = 0) {
  return {{{west, south}, {east, south}, {east, north}, {west, north}}, flags, part};
}

inline OtdItem areaItem(const std::string& name, const std::string& kind, double west, double south, double east,
                        double north) {
  OtdItem item;
  item.name = name;
  item.kind = kind;
  // The label goes at the box centre, stored as float.
  item.labelLon = static_cast<float>((west + east) / 2);
  item.labelLat = static_cast<float>((south + north) / 2);
  item.rings.push_back(boxRing(west, south, east, north));
  return item;
}

// points must not be empty, since front() gives the label position.
inline OtdItem lineItem(const std::string& name, const std::string& kind, std::vector<Point> points) {
  OtdItem item;
  item.name = name;
  item.kind = kind;
  item.labelLon = static_cast<float>(points.front().lon);
  item.labelLat = static_cast<float>(points.front().lat);
  item.rings.push_back({std::move(points), kRingOpen, 0});
  return item;
}

inline std::vector<uint8_t> bytesOf(const std::vector<OtdItem>& items) {
  OtdWriter writer(1000000, 0);
  for (const OtdItem& item : items) writer.add(item);
  return writer.bytes();
}

// A package as files in memory: name -> bytes; written into a folder on demand.
struct PackageFiles {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;

  // Works like std::map's operator[]: a missing name is appended empty and first-insertion order
  // is kept. Appending a new name can invalidate earlier references.
  std::vector<uint8_t>& operator[](const std::string& name) {
    for (auto& file : files)
      if (file.first == name) return file.second;
    files.emplace_back(name, std::vector<uint8_t>{});
    return files.back().second;
  }
  // Removes only the first entry of that name; an absent name does nothing.
  void erase(const std::string& name) {
    for (auto it = files.begin(); it != files.end(); ++it)
      if (it->first == name) {
        files.erase(it);
        return;
      }
  }
  void writeTo(const TempFolder& folder) const {
    for (const auto& file : files) folder.write(file.first, file.second);
  }
};

// The one anchor of a package, kind "origin". Its box becomes the map's extent, and the local name
// is there for the round-trip check.
inline OtdItem anchorItem(double west = kWest, double south = kSouth, double east = kEast, double north = kNorth) {
  OtdItem origin = areaItem("Testhafen", "origin", west, south, east, north);
  origin.localName = "Testhafen (Beispiel)";
  return origin;
}

// A sound package in the default box: two roads, a water area, a park, a building and a place.
inline PackageFiles soundPackage() {
  PackageFiles p;
  p["origin.otd"] = bytesOf({anchorItem()});
  OtdItem road = lineItem("Hafenstrasse", "primary", {{10.01, 53.51}, {10.04, 53.52}});
  OtdItem track = lineItem("", "footway", {{10.01, 53.52}, {10.02, 53.525}, {10.03, 53.52}});
  p["roads.otd"] = bytesOf({road, track});
  p["water.otd"] = bytesOf({areaItem("Becken", "water", 10.0, 53.5, 10.02, 53.505)});
  p["parks.otd"] = bytesOf({areaItem("Wallanlagen", "park", 10.03, 53.5, 10.04, 53.505)});
  OtdItem house = areaItem("", "building", 10.02, 53.51, 10.021, 53.511);
  // The tests expect the building's height to be read from this text.
  house.economy = "ot-height-m:18";
  p["buildings.otd"] = bytesOf({house});
  OtdItem place;
  place.name = "Altstadt";
  place.kind = "suburb";
  place.labelLon = 10.025f;
  place.labelLat = 53.515f;
  // The place has no rings, so its bounds are given directly as a single point.
  place.boundsFromRings = false;
  place.minLon = place.maxLon = 10.025f;
  place.minLat = place.maxLat = 53.515f;
  p["places.otd"] = bytesOf({place});
  return p;
}

// A colour as an opaque pixel.
inline uint32_t opaquePixel(const Rgba& c) { return 0xFF000000u | (toBl(c) & 0xFFFFFFu); }

// Every channel of `actual` within `tolerance` of `expected`.
inline ::testing::AssertionResult pixelNear(uint32_t actual, uint32_t expected, int tolerance = 2) {
  // All four bytes, alpha included, must each be within tolerance. On failure both values are
  // shown in hex.
  for (int shift : {24, 16, 8, 0}) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "pixel %08X, expected %08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace ot::test
