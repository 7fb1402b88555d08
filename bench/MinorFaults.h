// Minor page faults of the benchmark process so far: a frame that finds its memory where the last
// one left it takes none.
#pragma once

#include <sys/resource.h>

inline long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
