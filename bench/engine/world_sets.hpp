#pragma once
// The committed world data a benchmark draws on: the land and places sets of one detail level.
// ORBITERRA_RESOURCES in the environment points elsewhere than the source tree's resources folder.

#include <cstdlib>
#include <string>

#include "ot/dataset.hpp"

struct WorldSets {
    ot::Dataset land;
    ot::Dataset places;
    std::string error;
    bool ok = false;
};

inline std::string benchResources() {
    const char* env = std::getenv("ORBITERRA_RESOURCES");
    return env ? env : ORBITERRA_RESOURCES;
}

// Both sets of `level` (110, 50 or 10); `ok` false and `error` set when one fails to load.
inline void loadWorldSets(int level, WorldSets* sets) {
    const std::string stem = benchResources() + "/ne_" + std::to_string(level) + "m";
    sets->ok = sets->land.load(stem + ".otd", &sets->error) && sets->places.load(stem + "_places.otd", &sets->error);
}
