#pragma once
// Flashes along an animation: a name written on 1 to 3 frames with at least 3 frames without it
// before and after.

#include <map>
#include <string>
#include <vector>

namespace nameflashes {

// "name a-b" for every such run, from the frames each name is written on.
inline std::string flashes(const std::map<std::string, std::vector<bool>>& shown) {
  std::string out;
  for (const auto& [name, flags] : shown) {
    const int n = static_cast<int>(flags.size());
    for (int start = 0; start < n;) {
      if (!flags[start]) {
        ++start;
        continue;
      }
      int end = start;
      while (end + 1 < n && flags[end + 1]) ++end;
      int before = 0;
      for (int k = start - 1; k >= 0 && !flags[k]; --k) ++before;
      int after = 0;
      for (int k = end + 1; k < n && !flags[k]; ++k) ++after;
      if (end - start + 1 <= 3 && before >= 3 && after >= 3)
        out += name + " " + std::to_string(start) + "-" + std::to_string(end) + "\n";
      start = end + 1;
    }
  }
  return out;
}

}  // namespace nameflashes
