/*
 * Tests the preference file layer. preferencePath puts one file per edition under the home folder.
 * readLanguage accepts only a canonical code on the first line of a small regular file.
 * saveLanguage writes through a temporary file and a rename, with mode 0600, and refuses links,
 * non-canonical codes and a missing home. The failure tests check that a refused or failed save
 * leaves no stray files.
 */
#include "otui/preference.hpp"
#include "temp_home.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

TEST(PreferencePath, JoinsHomeFolderAndEditionFile)
{
    EXPECT_EQ(otui::preferencePath(otui::Edition2D, "/home/u"),
              fs::path("/home/u/Library/Application Support/Orbiterra/Preferences/2d-language.txt"));
    EXPECT_EQ(otui::preferencePath(otui::Edition3D, "/home/u").filename(), "3d-language.txt");
    // An out-of-range product value falls back to the 2D file name.
    EXPECT_EQ(otui::preferencePath(static_cast<otui::Product>(7), "/home/u").filename(), "2d-language.txt");
}

TEST(ReadLanguage, AcceptsOnlyACanonicalFirstLine)
{
    // Only an exact canonical code on the first line counts: no case folding, no region, no "\r".
    // The size test counts the whole file and not just the line: "fr\n" plus 63 spaces is 66 bytes
    // and still reads, while 67 bytes reads as none.
    const std::pair<std::string, std::string> cases[] = {
        {"fr\n", "fr"}, {"fr", "fr"}, {"zh-Hans\n", "zh-Hans"}, {"fr\nen\n", "fr"},
        {"FR\n", ""}, {"fr-FR\n", ""}, {"fr\r\n", ""}, {"zh-hans\n", ""}, {"english\n", ""},
        {"", ""}, {"\n", ""}, {"xx\n", ""},
        {"fr\n" + std::string(63, ' '), "fr"},  // 66 bytes: still read
        {"fr\n" + std::string(64, ' '), ""},    // 67 bytes: not ours
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(bytes);
        TempHome home;
        home.write("2d-language.txt", bytes);
        EXPECT_EQ(otui::readLanguage(otui::Edition2D, home.home()), expected);
    }
}

TEST(ReadLanguage, NoHomeNoFileOrNotARegularFileReadsAsNone)
{
    TempHome home;
    // An empty home, a missing file and a directory at the file's path all read as none.
    EXPECT_EQ(otui::readLanguage(otui::Edition2D, ""), "");
    EXPECT_EQ(otui::readLanguage(otui::Edition2D, home.home()), "");
    fs::create_directories(home.preferences() / "2d-language.txt");
    EXPECT_EQ(otui::readLanguage(otui::Edition2D, home.home()), "");
}

TEST(ReadLanguage, SymbolicLinkIsNeitherReadNorWrittenThrough)
{
    TempHome home;
    home.write("real.txt", "fr\n");
    fs::create_symlink(home.preferences() / "real.txt", home.preferences() / "2d-language.txt");
    EXPECT_EQ(otui::readLanguage(otui::Edition2D, home.home()), "");
    // A link at the file's path is refused for writing too, and its target keeps "fr\n".
    EXPECT_FALSE(otui::saveLanguage(otui::Edition2D, "en", home.home()));
    EXPECT_EQ(home.read("real.txt"), "fr\n");
    EXPECT_TRUE(fs::is_symlink(home.preferences() / "2d-language.txt"));
}

TEST(SaveLanguage, RoundTripsEveryCodeAndLeavesNoTemporaryFile)
{
    TempHome home;
    for (const char* code : {"de", "en", "ru", "es", "fr", "pt", "it", "pl", "tr", "zh-Hans", "ja", "ko", "ar", "hi"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(otui::saveLanguage(otui::Edition2D, code, home.home()));
        EXPECT_EQ(home.read("2d-language.txt"), std::string(code) + "\n");
        EXPECT_EQ(otui::readLanguage(otui::Edition2D, home.home()), code);
    }
    // After fourteen saves the folder holds one entry, so no temporary file was left behind.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(home.preferences())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);
    struct stat st {};
    ASSERT_EQ(::stat(otui::preferencePath(otui::Edition2D, home.home()).c_str(), &st), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SaveLanguage, EditionsKeepTheirOwnFiles)
{
    TempHome home;
    ASSERT_TRUE(otui::saveLanguage(otui::Edition2D, "ja", home.home()));
    ASSERT_TRUE(otui::saveLanguage(otui::Edition3D, "ko", home.home()));
    EXPECT_EQ(otui::readLanguage(otui::Edition2D, home.home()), "ja");
    EXPECT_EQ(otui::readLanguage(otui::Edition3D, home.home()), "ko");
}

TEST(SaveLanguage, RefusesNonCanonicalCodesAndAMissingHome)
{
    TempHome home;
    for (const char* code : {"en-US", "", "EN", "zh-hans", "xx", "en\n"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(otui::saveLanguage(otui::Edition2D, code, home.home()));
    }
    // No refused code created the "Library" folder, so the code is checked before any folder is
    // made.
    EXPECT_FALSE(fs::exists(home.path / "Library"));
    EXPECT_FALSE(otui::saveLanguage(otui::Edition2D, "en", ""));
}

TEST(SaveLanguage, ReplacesADamagedFile)
{
    TempHome home;
    // A 200-byte file is over the read limit and reads as none, yet saving replaces it.
    home.write("2d-language.txt", std::string(200, 'x'));
    EXPECT_EQ(otui::readLanguage(otui::Edition2D, home.home()), "");
    ASSERT_TRUE(otui::saveLanguage(otui::Edition2D, "it", home.home()));
    EXPECT_EQ(home.read("2d-language.txt"), "it\n");
}

TEST(SaveLanguage, FolderThatCannotBeCreatedFailsAndKeepsNothing)
{
    TempHome home;
    // A file where the "Library" folder must go.
    std::ofstream(home.path / "Library") << "x";
    EXPECT_FALSE(otui::saveLanguage(otui::Edition2D, "en", home.home()));
    // The failed save leaves the blocking file as a regular file.
    EXPECT_TRUE(fs::is_regular_file(home.path / "Library"));
}

TEST(SaveLanguage, FailedRenameRemovesTheTemporaryFile)
{
    TempHome home;
    // A non-empty folder in place of the file cannot be replaced by a rename.
    home.write("2d-language.txt/keep", "x");
    // The rename fails, and the only entry left afterwards is the folder itself, so the temporary
    // file was removed.
    EXPECT_FALSE(otui::saveLanguage(otui::Edition2D, "en", home.home()));
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(home.preferences())) {
        EXPECT_EQ(entry.path().filename(), "2d-language.txt");
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

} // namespace
