#include "instance/name_runs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <unordered_set>

namespace {

struct Run {
    int from = 0;
    int to = 0;
};

}  // namespace

NameRuns::NameRuns(int first, const std::vector<std::vector<std::string>>& shown, bool stillBeyond)
    : first_(first), last_(first + static_cast<int>(shown.size()) - 1) {
    std::unordered_map<std::string, std::vector<Run>> all;
    for (size_t i = 0; i < shown.size(); ++i) {
        const int frame = first + static_cast<int>(i);
        // A name written twice in one frame (two copies of a place) counts once.
        std::unordered_set<std::string> seen;
        for (const std::string& name : shown[i]) {
            if (!seen.insert(name).second) continue;
            std::vector<Run>& runs = all[name];
            if (!runs.empty() && runs.back().to == frame - 1)
                runs.back().to = frame;
            else
                runs.push_back({frame, frame});
        }
    }
    // Longest first: where nothing moves beyond the frames, a run reaching an end goes on beyond
    // it; among equals the one with more frames inside, then the earlier.
    const auto rank = [&](const Run& r) {
        const bool endless = stillBeyond && (r.from == first_ || r.to == last_);
        return std::make_tuple(endless, r.to - r.from, -r.from);
    };
    for (const auto& [name, runs] : all) {
        const Run best = *std::max_element(runs.begin(), runs.end(),
                                           [&](const Run& a, const Run& b) { return rank(a) < rank(b); });
        runs_[name] = {best.from, best.to};
    }
}

bool NameRuns::writes(const std::string& name, double frame) const {
    const auto found = runs_.find(name);
    if (found == runs_.end() || !std::isfinite(frame)) return true;
    // Beyond the animation's ends the frame is the nearest end.
    const double nearest = std::clamp(std::round(frame), static_cast<double>(first_), static_cast<double>(last_));
    const int at = static_cast<int>(nearest);
    return at >= found->second.first && at <= found->second.second;
}
