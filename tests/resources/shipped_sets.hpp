#pragma once
// The committed world data sets as the tests of the shipped data read them.

#include <gtest/gtest.h>

#include <string>

#include "ot/dataset.hpp"
#include "resources_dir.hpp"

// The shipped set of `level` (110, 50, 10) and `layer` ("", "_places", …).
inline ot::Dataset shippedSet(int level, const char* layer) {
    ot::Dataset set;
    std::string err;
    EXPECT_TRUE(set.load(resourcesDir() + "/ne_" + std::to_string(level) + "m" + layer + ".otd", &err)) << err;
    return set;
}

// The name the map shows for a record: its German name, else its own.
inline std::string shownName(const ot::Dataset& set, const ot::CountryRecord& r) {
    const char* local = set.str(r.localName);
    return *local ? local : set.str(r.name);
}
