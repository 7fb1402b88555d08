#pragma once
// The world names' ranges, worked out once per set of values they depend on and font, and kept
// for every instance and thread of the process.

#include <memory>
#include <string>

#include "ot/font.hpp"
#include "ot/world_names.hpp"

std::shared_ptr<const ot::WorldNameRanges> worldNameRanges(const ot::WorldNameSettings& settings,
                                                           const std::string& fontPath, const ot::FontFace& face);
