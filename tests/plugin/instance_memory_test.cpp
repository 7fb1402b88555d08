// A frame whose image cannot be had for lack of memory says so in the log.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "instance_test_support.hpp"

using namespace instancetest;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // their shadow memory does not live under an address-space limit
#else
constexpr bool kSanitized = false;
#endif

// The process's address space in bytes now.
unsigned long long addressSpaceBytes() {
    unsigned long long pages = 0;
    if (std::FILE* in = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(in, "%llu", &pages) != 1) pages = 0;
        std::fclose(in);
    }
    return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

TEST(InstanceMemory, AFrameImageBeyondTheMemoryIsReportedAsSuch) {
    if (kSanitized) GTEST_SKIP() << "sanitizers cannot run under an address-space limit";
    constexpr int kSide = 8192;  // 256 MiB for the host's image and as much for the frame's
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        renderFrame(instance, 0);  // loads the data sets and fonts while memory is plentiful
        ofxhost::Image image(kSide, kSide, ofxhost::Depth::Byte);
        rlimit before {};
        ::getrlimit(RLIMIT_AS, &before);
        // Room for everything but the frame's image.
        const rlimit tight{addressSpaceBytes() + (96ull << 20), before.rlim_max};
        if (::setrlimit(RLIMIT_AS, &tight) != 0) {
            out = "no limit";
            return;
        }
        const OfxStatus status = instance.render(0, image);
        ::setrlimit(RLIMIT_AS, &before);
        out = status == kOfxStatOK ? "rendered" : "failed";
    });
    ASSERT_EQ(o.out, "failed");
    EXPECT_EQ(o.logged("render: Arbeitsspeicher reicht nicht, Bild bleibt leer (8192x8192)").size(), 1u);
    EXPECT_TRUE(o.logged("Zielbild ist leer").empty());
}

}  // namespace
