#pragma once
// Natural Earth's lakes repeat some records word for word and split some lakes into records
// that share edges. Drawn with the non-zero rule, a repeated lake is filled twice and a shared
// edge gets the coverage of both sides; so the records are cleaned before they are written.

#include <string>
#include <vector>

#include "rings.hpp"

namespace worlddata {

struct LakeRecord {
    std::vector<Ring> parts;  // as the shapefile has them: outer rings clockwise, holes counter-clockwise
    std::string name;
    double rank = 0;
};

// Drops records whose rings repeat an earlier record's (the same points in the same order,
// wherever each ring starts), then joins records that share an edge into one: edges the records
// run in opposite directions are taken out and the rest are chained into rings again. A joined
// record takes the first name among its records and the lowest rank. Order follows each
// group's first record.
std::vector<LakeRecord> mergeLakeRecords(std::vector<LakeRecord> records);

}  // namespace worlddata
