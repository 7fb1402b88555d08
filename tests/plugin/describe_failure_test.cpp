// A description that fails part-way is logged once and reported to the host as failed,
// with what was defined before the failure left in place.

#include "plugin_test_support.hpp"

#include <ofxhost/Host.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

using namespace plugintest;

namespace {

// What one failing description produced: the status text, the defined parameter names in order,
// and each logged error with its prefix stripped.
struct Outcome {
    std::string status;
    std::vector<std::string> params;
    std::vector<std::string> errors;
};

// Describes the test bundle whose translation raises for `failingText`.
Outcome describeFailingAt(const char* failingText, const char* kind = "std") {
    TempHome home;
    home.setLanguage("de");
    // The child process sets the fault variables, loads and describes the fault bundle, and prints
    // the status on the first line and one parameter name on each following line.
    const std::string out = runInChild(home.path(), [&](std::string& out) {
        setenv("ORBITERRA_TEST_FAILING_TEXT", failingText, 1);
        setenv("ORBITERRA_TEST_FAILING_KIND", kind, 1);
        auto bundle = openBundle(ORBITERRA_TEST_FAULT_BUNDLE);
        auto plugin = bundle->plugin(0);
        if (plugin.load() != kOfxStatOK) throw std::runtime_error("load");
        const OfxStatus status = plugin.describe();
        // Statuses other than OK and failed are printed as their number, so a test sees exactly
        // what came back.
        out = status == kOfxStatOK ? "OK" : status == kOfxStatFailed ? "failed" : "status " + std::to_string(status);
        for (const auto& param : plugin.params()) out += "\n" + param.name;
    });
    Outcome outcome;
    std::istringstream in(out);
    std::getline(in, outcome.status);
    for (std::string line; std::getline(in, line);) outcome.params.push_back(line);
    for (const std::string& line : readLines(home.logFile())) {
        // Only error lines count; the text after the closing bracket of the tag following [ERROR]
        // is kept, so the level and tag are dropped.
        const auto at = line.find("[ERROR] [t");
        if (at != std::string::npos) outcome.errors.push_back(line.substr(line.find("] ", at + 9) + 2));
    }
    return outcome;
}

TEST(DescribeFailure, ParameterThirtyStopsTheDescription) {
    // "Zoom" is the label of No. 30: the parameter is defined, its labels fail.
    const Outcome outcome = describeFailingAt("Zoom");
    EXPECT_EQ(outcome.status, "failed");
    // Thirty names: parameter 30 is defined before its labels fail, and the names equal the first
    // thirty rows of the expected table, in order.
    ASSERT_EQ(outcome.params.size(), 30u);
    const Table expected = loadExpectedParams();
    for (std::size_t i = 0; i < outcome.params.size(); ++i) {
        EXPECT_EQ(outcome.params[i], expected.rows[i][1]);
    }
    EXPECT_EQ(outcome.errors, std::vector<std::string>{"describeInContext: Ausnahme gefangen: Testfehler bei Zoom"});
}

TEST(DescribeFailure, UnknownExceptionIsLoggedAsSuch) {
    // An exception of kind other is logged as unknown rather than with a message.
    const Outcome outcome = describeFailingAt("1. Schnellstart", "other");
    EXPECT_EQ(outcome.status, "failed");
    ASSERT_EQ(outcome.params.size(), 239u);
    EXPECT_EQ(outcome.params.back(), "help1");
    EXPECT_EQ(outcome.errors, std::vector<std::string>{"describeInContext: unbekannte Ausnahme gefangen"});
}

TEST(DescribeFailure, DescribeActionFailureIsReported) {
    const Outcome outcome = describeFailingAt("Animierte Vektor-Weltkarten.");
    EXPECT_EQ(outcome.status, "failed");
    // Failing in describe leaves no parameter defined at all.
    EXPECT_TRUE(outcome.params.empty());
    EXPECT_EQ(outcome.errors,
              std::vector<std::string>{"describe: Ausnahme gefangen: Testfehler bei Animierte Vektor-Weltkarten."});
}

TEST(DescribeFailure, WithoutAFaultTheTestBundleDescribesEverything) {
    // A text no label uses raises nothing, giving all 248 parameters and no errors.
    const Outcome outcome = describeFailingAt("kein solcher Text");
    EXPECT_EQ(outcome.status, "OK");
    EXPECT_EQ(outcome.params.size(), 248u);
    EXPECT_TRUE(outcome.errors.empty());
}

} // namespace
