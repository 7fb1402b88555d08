// The command-line tools refuse values and files they cannot use, with a message and a status,
// instead of rendering nonsense, hanging or reading without end. Each run is bounded by
// `timeout`, so a tool that hangs fails the test instead of holding the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "temp_folder.hpp"
#include "tool_run.hpp"

namespace {

using ot::test::ToolRun;

// Every tool run goes through timeout with a limit of 20 seconds; the tool path is quoted, and the
// rest is read by the shell.
ToolRun run(const char* tool, const std::string& args) {
    return ot::test::runTool("timeout", std::string("20 '") + tool + "' " + args);
}

TEST(ToolInput, RenderToolsRefuseNumbersTheyCannotUse) {
    struct Case {
        const char* tool;
        const char* args;
        const char* message;
    };
    // Each value lies outside what its option takes: nan or inf where a finite number is needed, 0
    // or -1 where it must be positive, a projection the tool does not offer, a tilt, width or
    // height out of range, a bad number inside --set or --crop, or no value at all.
    const Case cases[] = {
        {OT_RENDER_WORLD_PATH, "--lon nan", "bad value for --lon: nan"},
        {OT_RENDER_WORLD_PATH, "--lat inf", "bad value for --lat: inf"},
        {OT_RENDER_WORLD_PATH, "--scale nan", "bad value for --scale: nan"},
        {OT_RENDER_WORLD_PATH, "--scale 0", "bad value for --scale: 0"},
        {OT_RENDER_WORLD_PATH, "--projection 9", "bad value for --projection: 9"},
        {OT_RENDER_WORLD_PATH, "--tilt-x 2", "bad value for --tilt-x: 2"},
        {OT_RENDER_WORLD_PATH, "--width 32768", "bad value for --width: 32768"},
        {OT_RENDER_WORLD_PATH, "--height 0", "bad value for --height: 0"},
        {OT_RENDER_WORLD_PATH, "--set landOutlineWidth=nan", "bad value for --set: landOutlineWidth=nan"},
        {OT_RENDER_WORLD_PATH, "--lon", "missing value after --lon"},
        {OT_RENDER_LABELS_PATH, "--lon nan", "bad value for --lon: nan"},
        {OT_RENDER_LABELS_PATH, "--scale -1", "bad value for --scale: -1"},
        {OT_RENDER_LABELS_PATH, "--zoom nan", "bad value for --zoom: nan"},
        {OT_RENDER_LABELS_PATH, "--projection 3", "bad value for --projection: 3"},
        {OT_RENDER_LABELS_PATH, "--outline nan", "bad value for --outline: nan"},
        {OT_RENDER_LABELS_PATH, "--crop 0,0,nan,5", "bad value for --crop: 0,0,nan,5"},
        {OT_RENDER_LABELS_PATH, "--width 40000", "bad value for --width: 40000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.args);
        // Every case gets the same --data and --out in front, so only the option under test
        // differs between cases.
        const ToolRun r = run(c.tool, std::string("--data /nonexistent --out /tmp/never.png ") + c.args);
        EXPECT_EQ(r.status, 2) << r.output;
        // rfind with start 0 only matches at the beginning, so the output must start with the
        // message, then a line break and the usage text.
        EXPECT_EQ(r.output.rfind(std::string(c.message) + "\nusage: ", 0), 0u) << r.output;
    }
}

TEST(ToolInput, InfoToolsRefuseFilesThatAreNotRegular) {
    ot::test::TempFolder tmp;
    const std::string fifo = tmp.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* tool;
        std::string args;
        std::string message;
    };
    // Both tools must refuse a FIFO and /dev/zero, which a plain read would wait on or never
    // finish, with status 1 and only the message prefixed by the tool's name; route-info is
    // checked both for its file argument and for --snapshot.
    const Case cases[] = {
        {OTD_INFO_PATH, "'" + fifo + "'", "otd-info: Keine reguläre Datei: " + fifo + "\n"},
        {OTD_INFO_PATH, "/dev/zero", "otd-info: Keine reguläre Datei: /dev/zero\n"},
        {ROUTE_INFO_PATH, "'" + fifo + "'", "route-info: Keine reguläre Datei: " + fifo + "\n"},
        {ROUTE_INFO_PATH, "--snapshot '" + fifo + "'", "route-info: Keine reguläre Datei: " + fifo + "\n"},
        {ROUTE_INFO_PATH, "--snapshot /dev/zero", "route-info: Keine reguläre Datei: /dev/zero\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = run(c.tool, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, c.message);
    }
}

TEST(ToolInput, SnapshotFileIsReadOnlyUpToTheLongestSnapshot) {
    ot::test::TempFolder tmp;
    // 4 MiB of text and a line end may be a snapshot; one byte more is not read at all.
    const std::string longest = tmp.write("longest.txt", std::vector<uint8_t>(4194304 + 2, '0'));
    // 4194306 bytes is exactly the limit, so the file is read and the run still ends with status
    // 1, but not with the size message.
    const ToolRun fits = run(ROUTE_INFO_PATH, "--snapshot '" + longest + "'");
    EXPECT_EQ(fits.status, 1);
    EXPECT_EQ(fits.output.find("Datei zu gross"), std::string::npos) << fits.output;

    const std::string tooLong = tmp.write("too-long.txt", std::vector<uint8_t>(4194304 + 3, '0'));
    const ToolRun refused = run(ROUTE_INFO_PATH, "--snapshot '" + tooLong + "'");
    EXPECT_EQ(refused.status, 1);
    // One byte more is refused, and the message gives the limit, 4194304 + 2 = 4194306.
    EXPECT_EQ(refused.output, "route-info: Datei zu gross (hoechstens 4194306 Bytes): " + tooLong + "\n");
}

}  // namespace
