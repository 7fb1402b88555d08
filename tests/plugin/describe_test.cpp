// The whole description as a host sees it, against a table transcribed
// independently of the code (expected_params.tsv).

#include "plugin_test_support.hpp"

#include <ofxImageEffect.h>
#include <ofxParam.h>
#include <ofxhost/Host.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

using namespace plugintest;

namespace {

// Columns whose cells are numbers (comma-separated for colours), compared as doubles.
bool isNumeric(const std::string& column, const std::string& kind) {
    // Range columns are numeric for every kind; the default column only for double, integer and
    // rgba, while other kinds' defaults are compared as text.
    static const std::set<std::string> ranges = {"min", "max", "dmin", "dmax", "incr"};
    if (column == "default") {
        return kind == "double" || kind == "integer" || kind == "rgba";
    }
    return ranges.count(column) > 0;
}

// Splits a cell on commas and parses each piece with stod: 1,0.5,0.25,1 gives four doubles, an
// empty cell none; comparing doubles lets 1 and 1.0 match.
std::vector<double> numbers(const std::string& cell) {
    std::vector<double> out;
    std::size_t start = 0;
    while (start <= cell.size() && !cell.empty()) {
        const auto comma = cell.find(',', start);
        out.push_back(std::stod(cell.substr(start, comma - start)));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return out;
}

Table describeInGerman() { return describeInLanguage("de"); }

TEST(Describe, EveryParameterMatchesTheTranscribedTables) {
    // Sizes, column names and each cell must match; column 0, the number, is not compared and only
    // named in the trace.
    const Table expected = loadExpectedParams();
    const Table actual = describeInGerman();
    ASSERT_EQ(expected.rows.size(), 248u);
    ASSERT_EQ(actual.rows.size(), expected.rows.size());
    ASSERT_EQ(actual.columns, expected.columns);
    // The expected row's kind decides whether its default cell is numeric.
    const int kindColumn = expected.column("kind");
    for (std::size_t i = 0; i < expected.rows.size(); ++i) {
        const Row& want = expected.rows[i];
        const Row& got = actual.rows[i];
        SCOPED_TRACE("No. " + want[0] + " " + want[1]);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t c = 1; c < want.size(); ++c) {
            const std::string& column = expected.columns[c];
            SCOPED_TRACE(column);
            // An empty expected cell is compared as text, so the actual cell must then be empty
            // too.
            if (isNumeric(column, want[kindColumn]) && !want[c].empty()) {
                EXPECT_EQ(numbers(got[c]), numbers(want[c]));
            } else {
                EXPECT_EQ(got[c], want[c]);
            }
        }
    }
}

TEST(Describe, CountsByKind) {
    const Table actual = describeInGerman();
    std::map<std::string, int> counts;
    for (const Row& row : actual.rows) {
        // Counts per kind; the expected totals add up to 93+43+37+27+23+9+5+10+1 = 248, the row
        // count checked above.
        ++counts[row[actual.column("kind")]];
    }
    const std::map<std::string, int> expected = {{"double", 93}, {"boolean", 43},   {"rgba", 37},
                                                 {"string", 27}, {"choice", 23},    {"pushbutton", 9},
                                                 {"integer", 5}, {"group", 10},     {"page", 1}};
    EXPECT_EQ(counts, expected);
}

TEST(Describe, PageHoldsEveryGroupAndControlInDefinitionOrder) {
    TempHome home;
    home.setLanguage("de");
    // In a child process, lists the page's children and every parameter after index 0 in
    // definition order, then prints the count, the first two and last children and whether both
    // lists agree.
    const std::string out = runInChild(home.path(), [](std::string& out) {
        auto bundle = openBundle(bundlePath());
        auto plugin = describedPlugin(*bundle);
        const auto params = plugin.params();
        const auto page = plugin.param("Orbiterra");
        // A missing page parameter makes the child throw.
        if (!page) throw std::runtime_error("no page");
        const auto children = page->strings(kOfxParamPropPageChild);
        std::string defined;
        // Index 0 is skipped because the page is not among its own children, which leaves 247 of
        // 248.
        for (std::size_t i = 1; i < params.size(); ++i) defined += params[i].name + "\n";
        std::string listed;
        for (const auto& child : children) listed += child + "\n";
        out = std::to_string(children.size()) + "\n" + children.front() + "\n" + children[1] + "\n" +
              children.back() + "\n" + (listed == defined ? "same order" : "order differs");
    });
    EXPECT_EQ(out, "247\npresetGroup\nuiLanguage\nhelp10\nsame order");
}

TEST(Describe, EffectIsAGeneratorInThreeDepthsRenderedWhole) {
    TempHome home;
    home.setLanguage("en");
    const std::string out = runInChild(home.path(), [](std::string& out) {
        auto bundle = openBundle(bundlePath());
        if (bundle->pluginCount() != 1) throw std::runtime_error("plug-in count");
        auto plugin = bundle->plugin(0);
        out += plugin.identifier() + " " + plugin.api() + " " + std::to_string(plugin.apiVersion()) + " " +
               std::to_string(plugin.versionMajor()) + "." + std::to_string(plugin.versionMinor()) + "\n";
        // The descriptor is read only after load and describe both succeed; otherwise the child
        // throws.
        if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK) throw std::runtime_error("describe");
        const auto e = plugin.effectDescriptor();
        auto strings = [](const std::vector<std::string>& values) {
            std::string s;
            for (const auto& v : values) s += v + " ";
            return s;
        };
        out += e.getString(kOfxPropLabel) + "|" + e.getString(kOfxPropShortLabel) + "|" +
               e.getString(kOfxPropLongLabel) + "|" + e.getString(kOfxImageEffectPluginPropGrouping) + "|" +
               e.getString(kOfxPropPluginDescription) + "\n";
        out += strings(e.strings(kOfxImageEffectPropSupportedContexts)) + "\n";
        out += strings(e.strings(kOfxImageEffectPropSupportedPixelDepths)) + "\n";
        // Seven flags printed as one digit each: the expected 0010000 means only multi-resolution
        // support is set.
        for (const char* name : {kOfxImageEffectPluginPropSingleInstance, kOfxImageEffectPluginPropHostFrameThreading,
                                 kOfxImageEffectPropSupportsMultiResolution, kOfxImageEffectPropSupportsTiles,
                                 kOfxImageEffectPropTemporalClipAccess, kOfxImageEffectPluginPropFieldRenderTwiceAlways,
                                 kOfxImageEffectPropSupportsMultipleClipPARs}) {
            out += std::to_string(e.getInt(name));
        }
        out += " " + e.getString(kOfxImageEffectPluginRenderThreadSafety) + "\n";
        // One line per clip with its components, tile support and whether it is optional.
        for (const auto& clip : plugin.clips()) {
            out += clip.name + ": " + strings(clip.props.strings(kOfxImageEffectPropSupportedComponents)) +
                   "tiles=" + std::to_string(clip.props.getInt(kOfxImageEffectPropSupportsTiles)) +
                   " optional=" + std::to_string(clip.props.getInt(kOfxImageClipPropOptional)) + "\n";
        }
    });
    // The product word has no catalog row and stays as it is in every language.
    EXPECT_EQ(out,
              "com.zeltrano.orbiterra OfxImageEffectPluginAPI 1 0.5\n"
              "Orbiterra|Orbiterra|Orbiterra|Orbiterra|Animated vector world maps.\n"
              "OfxImageEffectContextGenerator \n"
              "OfxBitDepthByte OfxBitDepthShort OfxBitDepthFloat \n"
              "0010000 OfxImageEffectRenderFullySafe\n"
              "Source: OfxImageComponentRGBA OfxImageComponentAlpha tiles=0 optional=1\n"
              "Output: OfxImageComponentRGBA OfxImageComponentAlpha tiles=0 optional=0\n");
}

} // namespace
