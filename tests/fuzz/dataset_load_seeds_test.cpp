/*
 * Runs the dataset loader's fuzz entry point on inputs whose outcome is known: the built-in
 * samples, the committed corpus, and every truncation of world.otd.
 */
#include <gtest/gtest.h>

#include "../support/fuzz_corpus.hpp"
#include "dataset_load_input.hpp"
#include "ot/otd_samples.hpp"

namespace {

TEST(DatasetLoadSeeds, EachSeedLoadsOrFailsAsMarked) {
    const std::vector<ot::OtdSample> seeds = ot::otdSamples();
    ASSERT_GE(seeds.size(), 10u);
    for (const ot::OtdSample& seed : seeds) {
        SCOPED_TRACE(seed.name);
        EXPECT_EQ(ot::fuzz::loadOtdInput(seed.bytes.data(), seed.bytes.size()), seed.loads);
    }
}

TEST(DatasetLoadSeeds, CommittedCorpusLoadsOrFailsAsMarked) {
    fuzztest::expectMarkedOutcomes("fuzz/engine/corpus", ot::fuzz::loadOtdInput);
}

// Every strict prefix, size 0 included, must be rejected, while the whole file loads.
TEST(DatasetLoadSeeds, EveryPrefixOfASoundSeedIsHandled) {
    std::vector<uint8_t> world;
    for (const ot::OtdSample& seed : ot::otdSamples())
        if (seed.name == "world.otd") world = seed.bytes;
    ASSERT_FALSE(world.empty());
    for (size_t size = 0; size < world.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ot::fuzz::loadOtdInput(world.data(), size));
    }
    EXPECT_TRUE(ot::fuzz::loadOtdInput(world.data(), world.size()));
}

}  // namespace
