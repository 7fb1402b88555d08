// The place-package fuzz target's input handling over its seeds, as a normal test.
#include <gtest/gtest.h>

#include "../../fuzz/region/region_load_input.hpp"
#include "../support/fuzz_corpus.hpp"

namespace {

// There are at least eight seeds, and each one's result must equal its loads flag.
TEST(RegionFuzzSeeds, EachSeedLoadsOrFailsAsMarked) {
  const std::vector<ot::fuzz::RegionSeed> seeds = ot::fuzz::regionSeeds();
  ASSERT_GE(seeds.size(), 8u);
  for (const ot::fuzz::RegionSeed& seed : seeds) {
    SCOPED_TRACE(seed.name);
    EXPECT_EQ(ot::fuzz::loadPackageInput(seed.input.data(), seed.input.size()), seed.loads);
  }
}

TEST(RegionFuzzSeeds, CommittedCorpusLoadsOrFailsAsMarked) {
  fuzztest::expectMarkedOutcomes("fuzz/region/corpus", ot::fuzz::loadPackageInput);
}

// The first seed must be sound. Its prefixes of length 0, 37, 74 and so on must all fail, while
// the whole input loads.
TEST(RegionFuzzSeeds, EveryCutOfASoundSeedFails) {
  const std::vector<uint8_t> sound = ot::fuzz::regionSeeds().front().input;
  for (size_t size = 0; size < sound.size(); size += 37) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(ot::fuzz::loadPackageInput(sound.data(), size));
  }
  EXPECT_TRUE(ot::fuzz::loadPackageInput(sound.data(), sound.size()));
}

}  // namespace
