#pragma once
// Reader for ESRI shapefiles (.shp geometry and .dbf attributes) of points, lines and polygons.

#include <map>
#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace worlddata {

struct Shape {
    // Points and line or polygon parts, as stored (polygon outer rings clockwise, holes
    // counter-clockwise).
    std::vector<std::vector<ot::Point>> parts;
    // Attribute texts, trimmed, in the file's own bytes.
    std::map<std::string, std::string> attributes;
};

// Reads `base`.shp and `base`.dbf (base without extension). Null shapes keep empty parts.
bool readShapefile(const std::string& base, std::vector<Shape>* shapes, std::string* err);

}  // namespace worlddata
