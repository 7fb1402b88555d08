/*
 * Runs the route loader's fuzz entry, loadRouteInput, on known inputs and checks whether each one
 * loads. The inputs are the built-in samples, the committed corpus, and every strict prefix of one
 * sound input. An input is either a route and stations pair packed by routePairInput, or a zero
 * byte followed by snapshot text.
 */
#include <gtest/gtest.h>

#include <string>

#include "ot/imported_route.hpp"
#include "ot/route_writer.hpp"
#include "../support/fuzz_corpus.hpp"
#include "route_load_input.hpp"

namespace {

TEST(RouteLoadSeeds, EachSeedLoadsOrFailsAsMarked) {
    const std::vector<ot::RouteSample> samples = ot::routeSamples();
    // A sample list shorter than 8 fails here instead of quietly testing less.
    ASSERT_GE(samples.size(), 8u);
    for (const ot::RouteSample& sample : samples) {
        SCOPED_TRACE(sample.name);
        const std::vector<uint8_t> input = ot::fuzz::routePairInput(sample.route, sample.stations);
        EXPECT_EQ(ot::fuzz::loadRouteInput(input.data(), input.size()), sample.loads);
    }
}

TEST(RouteLoadSeeds, CommittedCorpusLoadsOrFailsAsMarked) {
    fuzztest::expectMarkedOutcomes("fuzz/route/corpus", ot::fuzz::loadRouteInput);
}

TEST(RouteLoadSeeds, EveryPrefixOfASnapshotTextIsHandled) {
    const ot::RouteSample sound = ot::routeSamples().front();
    ot::ImportedRoute route;
    ASSERT_TRUE(route.loadSnapshot(sound.route, sound.stations));
    // Every prefix shorter than the whole input must fail, from the empty input and the lone zero
    // byte up to the snapshot text missing only its last byte; only the full length loads.
    const std::string input = std::string(1, '\0') + route.snapshot;
    const auto* data = reinterpret_cast<const uint8_t*>(input.data());
    for (size_t size = 0; size < input.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ot::fuzz::loadRouteInput(data, size));
    }
    EXPECT_TRUE(ot::fuzz::loadRouteInput(data, input.size()));
}

TEST(RouteLoadSeeds, EveryPrefixOfAFilePairIsHandled) {
    const ot::RouteSample sound = ot::routeSamples().front();
    const std::vector<uint8_t> input = ot::fuzz::routePairInput(sound.route, sound.stations);
    // Only strict prefixes are checked here; the full pair is covered by the samples test.
    for (size_t size = 0; size < input.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ot::fuzz::loadRouteInput(input.data(), size));
    }
}

}  // namespace
