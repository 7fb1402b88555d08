#pragma once
// One layer file of a place package: read once, checked completely, and turned into a data set
// from the very bytes that were checked.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ot/dataset.hpp"

namespace ot::region {

// Limits of one layer file.
constexpr uint64_t kMinFileBytes = 40;
constexpr uint64_t kMaxFileBytes = 32ull * 1024 * 1024;
constexpr uint64_t kMaxRecords = 150000;
constexpr uint64_t kMaxRings = 250000;
constexpr uint64_t kMaxPoints = 1000000;

// Reads the file at `path` and checks all of it. On success `*out` holds the loaded set and `*err`
// is left as it was; on failure `*out` is untouched and `*err` (when given) receives the German
// message followed by ": " and the path. A missing or unreadable entry raises the file system's
// exception.
bool loadPackageFile(const std::filesystem::path& path, Dataset* out, std::string* err);

// The checks alone, over a whole file in memory; `path` only names the file in the message.
bool checkPackageBytes(const std::vector<uint8_t>& bytes, const std::string& path, std::string* err);

}  // namespace ot::region
