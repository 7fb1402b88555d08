/*
 * Runs the built otd-info tool through the shell on sample files and checks its printed text and
 * exit status: 0 after printing a file, 1 with the loader's message when the file cannot be read,
 * and 2 with the usage line for a bad argument list. The fixture writes every sample into a fresh
 * temporary folder before each test. One test builds its own file with control characters in its
 * names to see them printed as escape codes.
 */
#include <gtest/gtest.h>

#include <string>

#include "ot/otd_samples.hpp"
#include "ot/otd_writer.hpp"
#include "temp_folder.hpp"
#include "tool_run.hpp"

namespace {

using ot::test::ToolRun;

ToolRun otdInfo(const std::string& args) { return ot::test::runTool(OTD_INFO_PATH, args); }

class OtdInfo : public ::testing::Test {
protected:
    void SetUp() override {
        for (const ot::OtdSample& sample : ot::otdSamples()) tmp.write(sample.name, sample.bytes);
    }
    ot::test::TempFolder tmp;
};

TEST_F(OtdInfo, PrintsHeaderAndRecords) {
    // With --records 3, a file of 4 records prints records 0 to 2 and counts the rest as 1 more;
    // the check after the loop confirms that record 3 is not printed.
    const ToolRun run = otdInfo("'" + tmp.file("world.otd") + "' --records 3");
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* expected : {"level        110\n", "quantization 1000000\n", "records      4\n", "rings        6\n",
                                 "record 0: Iceland\n", "  local      Island\n", "  iso        FJI\n",
                                 "rings      2 from 1 (outer 2, holes 0, open 0), 11 points\n",
                                 "record 2: South Africa\n", "(outer 1, holes 1, open 0)", "(1 more records)\n"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
    }
    EXPECT_EQ(run.output.find("record 3:"), std::string::npos);
}

TEST_F(OtdInfo, WritesControlCharactersOfNamesAsCodes) {
    ot::OtdWriter writer(1000000, 110);
    ot::OtdItem item;
    // The name holds escape and bell bytes, the local name a line break that would start a fake
    // record line, and the iso code a C1 control encoded as UTF-8; each must come out as a
    // printable code while ä passes through.
    item.name = "Fooland\x1b]0;X\x07\x1b[2J";
    item.localName = "Zeile\nrecord 9: gefälscht";
    item.iso = "F\xC2\x9BO";
    item.rings.push_back(ot::OtdRing{{{0, 0}, {1, 0}, {1, 1}}, 0, 0});
    writer.add(item);
    const std::string file = tmp.file("hostile.otd");
    std::string err;
    ASSERT_TRUE(writer.writeFile(file, &err)) << err;
    const ToolRun run = otdInfo("'" + file + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* expected : {"record 0: Fooland\\x1B]0;X\\x07\\x1B[2J\n", "  local      Zeile\\nrecord 9: gefälscht\n",
                                 "  iso        F\\u009BO\n"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
    }
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.output.find("\nrecord 9"), std::string::npos);
}

TEST_F(OtdInfo, FailsWithTheLoadersMessage) {
    const std::string file = tmp.file("truncated.otd");
    const ToolRun run = otdInfo("'" + file + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "otd-info: Groesse passt nicht: erwartet 860, gelesen 853 (" + file + ")\n");

    const ToolRun missing = otdInfo("'" + tmp.file("none.otd") + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "otd-info: Datei nicht gefunden: " + tmp.file("none.otd") + "\n");
}

TEST_F(OtdInfo, RejectsBadArguments) {
    for (const char* args : {"", "--records 2", "a.otd --records", "a.otd --records x", "a.otd b.otd", "a.otd --all"}) {
        SCOPED_TRACE(args);
        const ToolRun run = otdInfo(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output, "usage: otd-info FILE [--records N]\n");
    }
}

}  // namespace
