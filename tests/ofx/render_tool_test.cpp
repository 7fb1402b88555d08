/*
 * Drives the command-line renderer through the shell with the test bundle, and checks exit
 * statuses, printed output and the PNG files it leaves behind. It also calls the argument,
 * frame-path and parameter-text parsers directly. The binary and bundle paths come from the
 * ORBITERRA_RENDER and COLOURFILL_BUNDLE macros. The tests expect status 0 on success, 2 for bad
 * input found before rendering, and 1 for failures while rendering or writing. Each test that
 * writes files works in its own temporary folder and removes it afterwards.
 */
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "Arguments.h"
#include "Fixture.h"
#include "ParamText.h"

namespace {

// status stays -1 when popen fails or the command did not end with a normal exit.
struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs a shell command, collecting what it prints.
ToolRun runCommand(const std::string& command) {
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int raw = pclose(pipe);
  // A command ended by a signal yields -1 rather than an exit code.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Runs orbiterra-render with `args` (already quoted), collecting stdout; stderr is discarded.
ToolRun runTool(const std::string& args) {
  // Discarding stderr leaves only stdout in out, so the --list and --describe output can be
  // compared exactly.
  return runCommand(std::string("'") + ORBITERRA_RENDER + "' " + args + " 2>/dev/null");
}

// Renders the test bundle with `args` after the shell commands `prefix`, keeping stderr.
ToolRun runWithErrors(const std::string& prefix, const std::string& args) {
  // The prefix runs in the same shell, so a ulimit there applies to the tool. exec replaces the
  // shell, so the status is the tool's own. Merging stderr with 2>&1 lets the tests search the
  // error messages.
  return runCommand(prefix + " exec '" + ORBITERRA_RENDER + "' '" + COLOURFILL_BUNDLE + "' " + args + " 2>&1");
}

// Single quotes pass spaces and percent signs to the tool literally.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

TEST(OrbiterraRender, ListsThePlugin) {
  const ToolRun run = runTool(quoted(COLOURFILL_BUNDLE) + " --list");
  EXPECT_EQ(run.status, 0);
  // One line per plug-in: identifier, version and label separated by tabs.
  EXPECT_EQ(run.out, "org.orbiterra.test.colourfill\t1.2\tColour Fill\n");
}

TEST(OrbiterraRender, DescribesEveryDescriptorAsJson) {
  const ToolRun run = runTool(quoted(COLOURFILL_BUNDLE) + " --describe");
  ASSERT_EQ(run.status, 0);
  // parse throws on text that is not JSON, which fails the test.
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  const nlohmann::json& plugin = doc.at("plugin");
  EXPECT_EQ(plugin.at("identifier"), "org.orbiterra.test.colourfill");
  EXPECT_EQ(plugin.at("clips").size(), 2u);
  const nlohmann::json& params = plugin.at("params");
  ASSERT_EQ(params.size(), 11u);
  std::map<std::string, nlohmann::json> byName;
  for (const auto& p : params) byName[p.at("name")] = p;
  EXPECT_EQ(byName["colour"].at("kind"), "OfxParamTypeRGBA");
  EXPECT_EQ(byName["colour"].at("default"), nlohmann::json({1.0, 0.5, 0.25, 1.0}));
  EXPECT_EQ(byName["colour"].at("parent"), "look");
  EXPECT_EQ(byName["opacity"].at("max"), 1.0);
  EXPECT_EQ(byName["opacity"].at("increment"), 0.01);
  EXPECT_EQ(byName["mode"].at("options"), nlohmann::json({"Flat", "Soft", "Hard"}));
  EXPECT_EQ(byName["mode"].at("hint"), "How to fill\nSoft: blurred edges\nHard: crisp edges");
  EXPECT_EQ(byName["Main"].at("children").size(), 10u);
  EXPECT_EQ(byName["note"].at("persistent"), 0);
  EXPECT_TRUE(byName["hidden"].at("setByPlugin").size() >= 2u);
}

TEST(OrbiterraRender, BadInputExitsWithStatusTwo) {
  const std::string bundle = quoted(COLOURFILL_BUNDLE);
  // This folder must never be created, and the check after the loop relies on that.
  const char* out = " --out /tmp/orbiterra-render-never/x-%04d.png";
  // Covers a missing bundle, unknown or unparsable values, a bad depth and size, a reversed range,
  // frame numbers one past the 32-bit limits, a %s pattern, several frames with a name that has no
  // number pattern, an unknown plug-in or option, and presses of an unknown name, of a non-button,
  // and with no name.
  for (const std::string& args :
       {std::string("'/nonexistent/Missing.ofx.bundle' --list"), bundle + " --set nothing=1" + out,
        bundle + " --set opacity=abc" + out, bundle + " --set colour=1,2" + out, bundle + " --set mode=Round" + out,
        bundle + " --depth 12" + out, bundle + " --size 0x10" + out, bundle + " --frames 5-1" + out,
        bundle + " --frames 2147483647-2147483648" + out, bundle + " --frames -2147483649-0" + out,
        bundle + " --out '/tmp/x-%s.png'", bundle + " --frames 0-3 --out /tmp/orbiterra-render-never/one.png",
        bundle + " --plugin org.other --describe", bundle + " --bogus", bundle + " --press nothing" + out,
        bundle + " --press opacity" + out, bundle + " --press" + out}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(runTool(args).status, 2);
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/orbiterra-render-never"));
}

TEST(OrbiterraRender, RendersFramesToPng) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orbiterra-render-test";
  std::filesystem::remove_all(dir);
  // Opacity is keyed from 0 at frame 0 to 1 at frame 2. The checks below read frame 1 and expect
  // alpha 128.
  const ToolRun run = runTool(quoted(COLOURFILL_BUNDLE) +
                          " --size 8x6 --frames 0-2 --fps 25 --depth 16 --set topRows=2 --set colour=0,0,1"
                          " --key opacity@0=0 --key opacity@2=1 --out " +
                          quoted((dir / "f-%04d.png").string()));
  ASSERT_EQ(run.status, 0);
  // Prefixing "000" gives the zero-padded names only because the frames here have one digit.
  for (int frame = 0; frame <= 2; ++frame)
    EXPECT_TRUE(std::filesystem::exists(dir / ("f-000" + std::to_string(frame) + ".png")));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "f-0001.png").c_str()));
  EXPECT_EQ(image.width, 8u);
  EXPECT_EQ(image.height, 6u);
  // The simplified libpng API is asked for 8-bit RGBA, so the 16-bit file is read as 8-bit
  // samples.
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  // Row-major order, 8 pixels wide, 4 bytes each, with y = 0 as the top row.
  auto at = [&](int x, int y, int c) { return pixels[static_cast<std::size_t>((y * 8 + x) * 4 + c)]; };
  // Top rows white; below, blue at half opacity written with straight alpha.
  EXPECT_EQ(at(3, 0, 0), 255);
  EXPECT_EQ(at(3, 1, 3), 255);
  EXPECT_EQ(at(3, 4, 0), 0);
  // With straight alpha, blue stays at 255 even though alpha is only 128.
  EXPECT_EQ(at(3, 4, 2), 255);
  EXPECT_EQ(at(3, 4, 3), 128);
  std::filesystem::remove_all(dir);
}

TEST(OrbiterraRender, PressesButtonsInCommandLineOrder) {
  // The reset button sets opacity back to 1: pressed after --set opacity=0 the frame is opaque,
  // set again after the press it stays transparent.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orbiterra-render-press";
  std::filesystem::remove_all(dir);
  // Renders a single 4 by 4 frame after the given steps and returns the alpha of pixel (2, 2), or
  // -1 when the file cannot be read. Each call overwrites the same p-0000.png.
  auto alphaAfter = [&](const std::string& steps) {
    const std::string file = (dir / "p-%04d.png").string();
    const ToolRun run = runTool(quoted(COLOURFILL_BUNDLE) + " --size 4x4 --frames 0-0 --set colour=1,0,0 " + steps +
                                " --out " + quoted(file));
    EXPECT_EQ(run.status, 0) << steps;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, (dir / "p-0000.png").c_str())) return -1;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
    // Row 2, column 2 in a 4-pixel-wide image, channel 3.
    return static_cast<int>(pixels[(2 * 4 + 2) * 4 + 3]);
  };
  EXPECT_EQ(alphaAfter("--set opacity=0 --press reset"), 255);
  EXPECT_EQ(alphaAfter("--press reset --set opacity=0"), 0);
  std::filesystem::remove_all(dir);
}

TEST(OrbiterraRender, FramePatternsExpandOneIntegerOnly) {
  struct Case {
    const char* pattern;
    int64_t frame;
    const char* expected;  // null: rejected
  };
  // printf-style width counts the minus sign, so -2 with %04d gives "-002". A pattern with no
  // conversion is taken unchanged, %% is a literal percent, and only a single integer conversion
  // is accepted.
  const Case cases[] = {
      {"out/frame-%04d.png", 7, "out/frame-0007.png"}, {"f%d.png", 123, "f123.png"},
      {"f%3d.png", 5, "f  5.png"},                     {"100%%-%02d.png", 3, "100%-03.png"},
      {"single.png", 1, "single.png"},                 {"f-%04d.png", -2, "f--002.png"},
      {"f-%s.png", 1, nullptr},                        {"f-%d-%d.png", 1, nullptr},
      {"f-%n.png", 1, nullptr},                        {"f-%", 1, nullptr},
      {"f%d.png", 2147483647, "f2147483647.png"},      {"f%04d.png", -2147483648LL, "f-2147483648.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string path;
    std::string error;
    const bool ok = render::formatFramePath(c.pattern, c.frame, &path, &error);
    EXPECT_EQ(ok, c.expected != nullptr);
    if (c.expected) {
      EXPECT_EQ(path, c.expected);
    } else {
      // A rejected pattern must come with a message.
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST_F(ColourFillTest, ParameterTextFollowsTheKind) {
  struct Case {
    const char* param;
    const char* text;
    bool ok;
    std::vector<double> numbers;
  };
  // Three colour numbers get alpha 1 appended. A choice is accepted by label or by index within
  // range. A boolean accepts "off". The button named reset accepts no text value.
  const Case cases[] = {
      {"opacity", "0.5", true, {0.5}},           {"opacity", "", false, {}},
      {"topRows", "3", true, {3}},               {"topRows", "2.5", false, {}},
      {"colour", "1,0,0", true, {1, 0, 0, 1}},   {"colour", "0.1, 0.2, 0.3, 0.4", true, {0.1, 0.2, 0.3, 0.4}},
      {"colour", "1,0", false, {}},              {"mode", "Hard", true, {2}},
      {"mode", "1", true, {1}},                  {"mode", "3", false, {}},
      {"hidden", "off", true, {0}},              {"hidden", "maybe", false, {}},
      {"reset", "1", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.param) + "=" + c.text);
    render::ParsedValue value;
    std::string error;
    EXPECT_EQ(render::parseParamValue(*plugin_->param(c.param), c.text, &value, &error), c.ok);
    if (c.ok) {
      EXPECT_EQ(value.numbers, c.numbers);
    }
  }
  render::ParsedValue text;
  std::string error;
  ASSERT_TRUE(render::parseParamValue(*plugin_->param("note"), "a=b", &text, &error));
  EXPECT_TRUE(text.isString);
  EXPECT_EQ(text.text, "a=b");
}

// Each side may be at most 32767 pixels, and text that is not a number is refused.
TEST(OrbiterraRender, TakesEveryFrameSizeTheEngineCanDraw) {
  for (const auto& [size, ok] : std::vector<std::pair<std::string, bool>>{
           {"32767x1", true}, {"1x32767", true}, {"32768x1", false}, {"1x32768", false}, {"nanx5", false}}) {
    SCOPED_TRACE(size);
    render::Arguments args;
    std::string error;
    EXPECT_EQ(render::parseArguments({"B", "--size", size, "--out", "x.png"}, &args, &error), ok) << error;
    if (ok) {
      // With one side at 1, the product equals the other side, 32767.
      EXPECT_EQ(args.width * args.height, 32767);
    }
  }
}

// NaN and infinity are refused both for the frame rate and for a key's time.
TEST(OrbiterraRender, NumbersMustBeFinite) {
  for (const std::vector<std::string>& cl : std::vector<std::vector<std::string>>{
           {"B", "--fps", "nan", "--out", "x.png"},
           {"B", "--fps", "inf", "--out", "x.png"},
           {"B", "--key", "opacity@nan=1", "--out", "x.png"}}) {
    SCOPED_TRACE(cl[2]);
    render::Arguments args;
    std::string error;
    EXPECT_FALSE(render::parseArguments(cl, &args, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(OrbiterraRender, FrameRatesNoFilmHasAreRefused) {
  // Refuses the smallest denormal, very small, negative, huge and overflowing-scale rates with one
  // fixed message that repeats the given text.
  for (const char* fps : {"5e-324", "1e-300", "0.001", "-24", "1e9", "1e308"}) {
    SCOPED_TRACE(fps);
    render::Arguments args;
    std::string error;
    EXPECT_FALSE(render::parseArguments({"B", "--fps", fps, "--out", "x.png"}, &args, &error));
    EXPECT_EQ(error, std::string("Ungueltige Bildrate: ") + fps + " (0.01 bis 1000 Bilder je Sekunde)");
  }
  for (const char* fps : {"0.01", "23.976", "1000"}) {
    SCOPED_TRACE(fps);
    render::Arguments args;
    std::string error;
    EXPECT_TRUE(render::parseArguments({"B", "--fps", fps, "--out", "x.png"}, &args, &error)) << error;
  }
  // The binary maps the same refusal to status 2.
  EXPECT_EQ(runTool(quoted(COLOURFILL_BUNDLE) + " --fps 5e-324 --out /tmp/orbiterra-render-never/x-%04d.png").status, 2);
}

TEST(OrbiterraRender, AFrameThatCannotBeWrittenGivesStatusOneAndTheReason) {
  const struct {
    const char* out;
    const char* message;
  } cases[] = {
      {"/dev/full", "orbiterra-render: PNG-Datei konnte nicht geschrieben werden: /dev/full (No space left on device)"},
      {"/dev/null/frame.png", "orbiterra-render: Datei laesst sich nicht schreiben: /dev/null/frame.png (Not a directory)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    const ToolRun run = runWithErrors("", std::string("--size 8x6 --out ") + c.out);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
  }
}

namespace {

// Reads the whole file into a string. A missing file gives an empty string.
std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted, so the listing can be compared regardless of directory order. The tests use it to see
// that no stray temporary file is left behind.
std::vector<std::string> folderNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(OrbiterraRender, AFailedWriteLeavesTheFormerFrameWhole) {
  std::string pattern = (std::filesystem::temp_directory_path() / "orbiterra-render-keep.XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place and creates a new private folder.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const std::filesystem::path frame = dir / "f-0000.png";
  const std::string out = " --size 64x48 --out " + quoted((dir / "f-%04d.png").string());
  ASSERT_EQ(runWithErrors("", "--set colour=0,0,1" + out).status, 0);
  // A mode unlike the default, so the test can check later that a replacement keeps it.
  ASSERT_EQ(::chmod(frame.c_str(), 0640), 0);
  const std::string former = fileBytes(frame);
  ASSERT_GT(former.size(), 8u);

  // No byte may be written past the limit: the write fails with EFBIG, which is reported.
  const ToolRun limited = runWithErrors("ulimit -f 0 &&", "--set colour=1,0,0" + out);
  EXPECT_EQ(limited.status, 1) << limited.out;
  EXPECT_NE(limited.out.find("orbiterra-render: PNG-Datei konnte nicht geschrieben werden: " + frame.string() +
                             " (File too large)"),
            std::string::npos)
      << limited.out;
  // Besides a status of 1, the former frame must keep every byte and the folder must hold no other
  // file.
  EXPECT_EQ(fileBytes(frame), former);
  EXPECT_EQ(folderNames(dir), std::vector<std::string>{"f-0000.png"});

  // Written whole, the new frame takes the place and the permissions of the former one.
  EXPECT_EQ(runWithErrors("", "--set colour=1,0,0" + out).status, 0);
  EXPECT_NE(fileBytes(frame), former);
  struct stat info {};
  ASSERT_EQ(::stat(frame.c_str(), &info), 0);
  // Masking with 07777 compares the permission bits together with the setuid, setgid and sticky
  // bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folderNames(dir), std::vector<std::string>{"f-0000.png"});

  // Through a link, the file it leads to is replaced and the link stays.
  std::filesystem::create_directories(dir / "frames");
  std::filesystem::rename(frame, dir / "frames" / "kept.png");
  // A relative link, resolved from the frame's folder to frames/kept.png.
  std::filesystem::create_symlink("frames/kept.png", frame);
  // Blue again reproduces the first render, so matching former shows that kept.png now holds the
  // new frame.
  EXPECT_EQ(runWithErrors("", "--set colour=0,0,1" + out).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(frame));
  EXPECT_EQ(fileBytes(dir / "frames" / "kept.png"), former);
  EXPECT_EQ(folderNames(dir / "frames"), std::vector<std::string>{"kept.png"});
  std::filesystem::remove_all(dir);
}

TEST(OrbiterraRender, RendersTheLastFramesOfTheRangeAndReturns) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orbiterra-render-last";
  std::filesystem::remove_all(dir);
  // The range ends at the largest 32-bit frame number, and the test requires the tool to return
  // after it with both files written.
  const ToolRun run = runTool(quoted(COLOURFILL_BUNDLE) +
                              " --size 4x4 --frames 2147483646-2147483647 --key opacity@2147483647=0 --out " +
                              quoted((dir / "f-%d.png").string()));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(folderNames(dir), (std::vector<std::string>{"f-2147483646.png", "f-2147483647.png"}));
  std::filesystem::remove_all(dir);
}

TEST(OrbiterraRender, AFrameLargerThanMemoryGivesStatusOneAndAMessage) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // Skipped under sanitizers, whose shadow memory cannot fit under the address-space limit.
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit allows";
#endif
  // 20000 x 20000 float RGBA is 6.4 GB, far beyond a 1 GB address space.
  const ToolRun run = runWithErrors("ulimit -v 1000000 &&", "--size 20000x20000 --depth float --out /tmp/never.png");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("orbiterra-render: Zu wenig Speicher fuer Bilder von 20000x20000 Pixeln"), std::string::npos)
      << run.out;
  EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
}
