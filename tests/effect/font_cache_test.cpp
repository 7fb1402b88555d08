// The font cache: one face per file whatever path leads to it, a file rewritten in place loaded
// anew, and never more faces or file bytes kept than its bounds allow.
#include "instance/font_cache.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ot/log.hpp"

namespace fs = std::filesystem;

namespace {

// Bundled fonts are never handed to the cache directly; each test copies them into its own
// directory first.
const std::string kFonts = std::string(ORBITERRA_TEST_RESOURCES_DIR) + "/fonts/";

class FontCache : public testing::Test {
protected:
    // The log keeps its path for the whole process: every test here logs into one temporary home.
    static void SetUpTestSuite() {
        // mkdtemp needs the trailing XXXXXX and rewrites the buffer in place, so the pattern then
        // holds the created name; HOME is set before anything logs, so the log lands under the
        // temporary home where loads() reads it.
        std::string pattern = (fs::temp_directory_path() / "fontcache-home.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home = pattern;
        ::setenv("HOME", home.c_str(), 1);
    }
    static void TearDownTestSuite() {
        // The log is closed before its home is removed, so the open log file is released first.
        ot::logClose();
        fs::remove_all(home);
    }
    void SetUp() override {
        // A fresh directory per test keeps a copy from one test from standing in for a file of
        // another.
        std::string pattern = (fs::temp_directory_path() / "fontcache.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // A copy of a bundled font under a name of its own: a file of its own to the cache.
    std::string copy(const std::string& font, const std::string& name) const {
        const fs::path target = dir / name;
        // overwrite_existing lets copy() rewrite a file in place under the same path, which the
        // rewrite test relies on.
        fs::copy_file(kFonts + font, target, fs::copy_options::overwrite_existing);
        return target.string();
    }

    // How often the log says that `path` was loaded.
    static int loads(const std::string& path) {
        // A load counts only when a log line ends with the load message and exactly this path, so
        // loads under other spellings of the same file are told apart.
        std::ifstream in(home + "/Library/Logs/orbiterra.log");
        int count = 0;
        for (std::string line; std::getline(in, line);) {
            const std::string tail = "] Schrift geladen: " + path;
            if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) ++count;
        }
        return count;
    }

    // Static because SetUpTestSuite is static; one home serves every test, so load counts
    // accumulate across tests and cases.
    static std::string home;
    fs::path dir;
};

std::string FontCache::home;

TEST_F(FontCache, EveryPathToOneFileSharesOneFace) {
    const std::string font = copy("ArchivoNarrow.ttf", "font.ttf");
    fs::create_directories(dir / "sub");
    fs::create_symlink(font, dir / "link.ttf");
    fs::create_hard_link(font, dir / "hard.ttf");
    // Five spellings of one file: plain, through a parent step, with a double slash and a dot, a
    // symlink and a hard link; asked for three rounds each.
    const std::vector<std::string> paths{
        font,
        (dir / "sub" / ".." / "font.ttf").string(),
        dir.string() + "//./font.ttf",
        (dir / "link.ttf").string(),
        (dir / "hard.ttf").string(),
    };
    // Bounds far above one font, so no eviction takes part here.
    FontFaceCache cache(1ull << 30, 8);
    std::vector<ot::FontFace> faces;
    for (int round = 0; round < 3; ++round) {
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            const std::optional<ot::FontFace> face = cache.face(path);
            ASSERT_TRUE(face);
            faces.push_back(*face);
        }
    }
    for (const ot::FontFace& face : faces) EXPECT_EQ(face.impl(), faces[0].impl());
    EXPECT_EQ(cache.size(), 1u);
    // One face held means exactly one file's bytes, and one load logged, under the first path
    // asked for.
    EXPECT_EQ(cache.heldBytes(), fs::file_size(font));
    EXPECT_EQ(loads(font), 1);
    for (size_t i = 1; i < paths.size(); ++i) EXPECT_EQ(loads(paths[i]), 0) << paths[i];
}

TEST_F(FontCache, AFileRewrittenInPlaceIsLoadedAnew) {
    const std::string path = copy("ArchivoNarrow.ttf", "font.ttf");
    FontFaceCache cache(1ull << 30, 8);
    const std::optional<ot::FontFace> before = cache.face(path);
    ASSERT_TRUE(before);
    // Same path, different font: the cache must notice the rewrite, reload (two loads in all) and
    // give the new font's glyph count.
    copy("JetBrainsMono.ttf", "font.ttf");
    const std::optional<ot::FontFace> after = cache.face(path);
    ASSERT_TRUE(after);
    EXPECT_NE(after->glyphCount(), before->glyphCount());
    ot::FontFace fresh;
    ASSERT_TRUE(fresh.createFromFile(kFonts + "JetBrainsMono.ttf"));
    EXPECT_EQ(after->glyphCount(), fresh.glyphCount());
    EXPECT_EQ(loads(path), 2);
}

TEST_F(FontCache, TheLeastRecentlyUsedFacesGoBeyondTheBounds) {
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) files.push_back(copy("ArchivoNarrow.ttf", "font" + std::to_string(i) + ".ttf"));
    const uint64_t fileBytes = fs::file_size(files[0]);
    struct Case {
        const char* what;
        uint64_t maxBytes;
        size_t maxFaces;
        size_t kept;
    };
    // With 2.5 files of bytes, a third face would need 3 × fileBytes, so at most two stay.
    const Case cases[] = {
        {"count", 1ull << 30, 3, 3},
        {"bytes", fileBytes * 2 + fileBytes / 2, 100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontFaceCache cache(c.maxBytes, c.maxFaces);
        std::vector<int> before;
        // Counts taken before each case, since the second case loads the same files again into the
        // shared log.
        for (const std::string& file : files) before.push_back(loads(file));
        // files[0] is used first, so it is least recent and goes as files 1 to 5 arrive; the loop
        // asks for it again at the start, which is a hit.
        std::optional<ot::FontFace> first = cache.face(files[0]);
        ASSERT_TRUE(first);
        for (const std::string& file : files) {
            ASSERT_TRUE(cache.face(file));
            EXPECT_LE(cache.size(), c.kept);
            EXPECT_LE(cache.heldBytes(), c.kept * fileBytes);
        }
        EXPECT_EQ(cache.size(), c.kept);
        EXPECT_EQ(cache.heldBytes(), c.kept * fileBytes);
        // The last ones used are still there; the first has gone and is loaded again.
        for (size_t i = files.size() - c.kept; i < files.size(); ++i) {
            ASSERT_TRUE(cache.face(files[i]));
            EXPECT_EQ(loads(files[i]), before[i] + 1) << files[i];
        }
        const std::optional<ot::FontFace> again = cache.face(files[0]);
        ASSERT_TRUE(again);
        EXPECT_EQ(loads(files[0]), before[0] + 2);
        // The face handed out before it went still shapes text.
        ot::Font font;
        ASSERT_TRUE(font.create(*first, 20.0));
        EXPECT_GT(font.advance("Hamburg"), 0.0);
        EXPECT_EQ(cache.size(), c.kept);
    }
}

TEST_F(FontCache, FailuresAreRememberedUntilAFileAppears) {
    FontFaceCache cache(1ull << 30, 8);
    const std::string missing = (dir / "later.ttf").string();
    const std::string notAFont = (dir / "text.ttf").string();
    std::ofstream(notAFont) << "kein Font";
    // Three rounds, yet the missing file and the non-font each log one error mentioning the
    // directory; the two are remembered as entries holding no bytes, while the empty path is not
    // kept.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(cache.face(missing));
        EXPECT_FALSE(cache.face(notAFont));
        EXPECT_FALSE(cache.face(""));
    }
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.heldBytes(), 0u);  // a failure holds nothing
    int errors = 0;
    std::ifstream in(home + "/Library/Logs/orbiterra.log");
    for (std::string line; std::getline(in, line);)
        if (line.find("[ERROR]") != std::string::npos && line.find(dir.string()) != std::string::npos) ++errors;
    EXPECT_EQ(errors, 2);
    // Once the file exists, the remembered failure does not block it: the next request loads it.
    copy("ArchivoNarrow.ttf", "later.ttf");
    EXPECT_TRUE(cache.face(missing));
    EXPECT_EQ(loads(missing), 1);
}

}  // namespace
