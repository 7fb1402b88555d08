#pragma once
// The world names' ranges, worked out once per set of values they depend on and font, as far as
// the map scales frames ask for, and kept for every instance and thread of the process.

#include <memory>
#include <string>

#include "ot/font.hpp"
#include "ot/world_names.hpp"

// Ranges that hold the names a frame may show at map scales up to `mostScale`.
std::shared_ptr<const ot::WorldNameRanges> worldNameRanges(const ot::WorldNameSettings& settings,
                                                           const std::string& fontPath, const ot::FontFace& face,
                                                           double mostScale);
