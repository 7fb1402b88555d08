#pragma once
// The world names' ranges, worked out once per set of values they depend on and font, as frames
// ask for them, and kept for every instance and thread of the process.

#include <memory>
#include <string>

#include "ot/font.hpp"
#include "ot/world_names.hpp"

// The work on the ranges of these settings and font: what frames asked of it before is kept.
std::shared_ptr<ot::WorldNameRangeWork> worldNameRangeWork(const ot::WorldNameSettings& settings,
                                                           const std::string& fontPath, const ot::FontFace& face);
