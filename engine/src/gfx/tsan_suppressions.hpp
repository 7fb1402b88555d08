#pragma once

// Cairo reuses contexts, clips and patterns through lock-free pools built on atomics inside the
// library. ThreadSanitizer does not see those atomics in the uninstrumented library and reports
// every reuse across threads as a race, so sanitizer builds suppress reports from inside Cairo.
// Races in our own code, in HarfBuzz or in pixman are still reported.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcairo.so.2\n"; }
#endif
