// The command-line host lists the effect's description as JSON.

#include "plugin_test_support.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

using namespace plugintest;

namespace {

// Runs the render tool as a child process, reads everything it prints and checks the parameter
// list in its JSON.
TEST(RenderToolDescribe, ListsEveryParameterAndThePage) {
    TempHome home;
    home.setLanguage("de");
    // HOME points at the temporary home, so the tool reads the German language set just above.
    const std::string command = "HOME='" + home.path() + "' '" ORBITERRA_TEST_RENDER_TOOL "' '" + bundlePath() +
                                "' --describe";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[65536];
    // fread gives no terminator, so only the n bytes read are appended; the loop ends when fread
    // returns 0.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    // pclose gives the tool's exit status; the output is parsed only after a zero exit.
    ASSERT_EQ(pclose(pipe), 0);

    const auto dump = nlohmann::json::parse(text);
    const auto& params = dump.at("plugin").at("params");
    ASSERT_EQ(params.size(), 248u);
    std::map<std::string, int> kinds;
    for (const auto& param : params) ++kinds[param.at("kind").get<std::string>()];
    // The counts add up to the 248 asserted above: 93+43+37+27+23+9+5+10+1.
    const std::map<std::string, int> expected = {
        {"OfxParamTypeDouble", 93},  {"OfxParamTypeBoolean", 43},   {"OfxParamTypeRGBA", 37},
        {"OfxParamTypeString", 27},  {"OfxParamTypeChoice", 23},    {"OfxParamTypePushButton", 9},
        {"OfxParamTypeInteger", 5},  {"OfxParamTypeGroup", 10},     {"OfxParamTypePage", 1}};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(params[0].at("name"), "Orbiterra");
    // The single page comes first and holds every other parameter, 248 - 1 = 247, as its children.
    EXPECT_EQ(params[0].at("children").size(), 247u);
}

} // namespace
