#pragma once
// Per name, the one run of an animation's frames in which it is written. Placed frame by frame,
// a name can lose its room for a frame or two and come back; here each name keeps only its
// longest run, so along the animation it appears once and leaves once.

#include <climits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class NameRuns {
public:
    // `shown[i]` holds the names written at frame `first + i`, as placed frame by frame. Where
    // nothing moves before the first frame and after the last (`stillBeyond`), a run that reaches
    // either end goes on without end and outlasts every run that does not.
    NameRuns(int first, const std::vector<std::vector<std::string>>& shown, bool stillBeyond = true);

    // Whether `name`, placed at `frame`, is written there: only within its run. A name seen at no
    // frame (a time between frames can show one) is written.
    bool writes(const std::string& name, double frame) const;

private:
    int first_ = 0;
    int last_ = -1;
    std::unordered_map<std::string, std::pair<int, int>> runs_;  // first and last frame of the run kept
};

// Along one animation, the runs of the country names and of the world places' names, apart.
struct AnimationNames {
    NameRuns countries;
    NameRuns places;
};
