#pragma once

#include <cstdlib>
#include <string>

// The committed resources folder: the source tree's, which ctest names in ORBITERRA_SOURCE_DIR,
// else the one the test was built against.
inline std::string resourcesDir() {
    if (const char* source = std::getenv("ORBITERRA_SOURCE_DIR")) return std::string(source) + "/resources";
    return ORBITERRA_RESOURCES_DIR;
}
