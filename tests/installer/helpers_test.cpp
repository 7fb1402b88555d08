/*
 * Pins down the installer's small helpers with tables and throwaway folders from TempDir, covering
 * path checks, file and digest helpers, JSON and id text, running child processes, search-path
 * lists and an atomic write.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "installer/command.hpp"
#include "installer/error.hpp"
#include "installer/helpers.hpp"
#include "installer/install.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Relative paths with ".", empty or "..." pieces or a trailing slash pass; the empty path,
// absolute paths and any ".." piece fail, even one like "a/../b" that stays inside.
TEST(SafeRelative, Table) {
  const std::pair<const char*, bool> cases[] = {
      {"a/b", true},   {"a/./b", true}, {"a//b", true}, {"a/.../b", true}, {"a/b/", true},
      {"", false},     {"/a", false},   {"..", false},  {"../a", false},   {"a/../b", false},
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(installer::safeRelative(path), expected);
  }
}

// A link whose target is missing still counts as existing, so exists looks at the link itself; a
// path below a missing folder does not exist.
TEST(FileHelpers, ExistsCountsDanglingLinksOnly) {
  TempDir dir;
  fs::create_symlink(dir / "missing", dir / "dangling");
  EXPECT_TRUE(installer::exists(dir / "dangling"));
  EXPECT_FALSE(installer::exists(dir / "missing/below"));
}

// With true, an existing folder is set to 0700; without it, missing parent folders are made, and a
// plain file on the way throws filesystem_error.
TEST(FileHelpers, MakeDirPrivateChangesAnExistingFolder) {
  TempDir dir;
  fs::create_directories(dir / "a");
  installer::makeDir(dir / "a", true);
  EXPECT_EQ(modeOf(dir / "a"), 0700u);
  installer::makeDir(dir / "b/c/d");
  EXPECT_TRUE(fs::is_directory(dir / "b/c/d"));
  writeFile(dir / "file", "x");
  EXPECT_THROW(installer::makeDir(dir / "file/sub"), fs::filesystem_error);
}

// An existing link resolves to its target; a path that does not exist still comes back with its
// "." and ".." pieces removed.
TEST(FileHelpers, CanonicalPathResolvesLinksOrStandardises) {
  TempDir dir;
  fs::create_directories(dir / "real");
  fs::create_symlink(dir / "real", dir / "link");
  EXPECT_EQ(installer::canonicalPath(dir / "link"), (dir / "real").string());
  EXPECT_EQ(installer::canonicalPath(dir / "link/../gone/./x"), (dir / "gone/x").string());
}

// A missing file throws filesystem_error rather than returning a digest.
TEST(Digest, Sha256OfEmptyAndOneMebibyte) {
  TempDir dir;
  writeFile(dir / "empty", "");
  EXPECT_EQ(installer::sha256(dir / "empty"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  writeFile(dir / "mib", std::string(1 << 20, 'a'));
  EXPECT_EQ(installer::sha256(dir / "mib"), "9bc1b2a288b26af7257a36277ae3816a7d4f16e89c1e7e77d0a5c48bad62b360");
  EXPECT_THROW(installer::sha256(dir / "none"), fs::filesystem_error);
}

// Keys come out sorted whatever the input order, indented by two spaces, with "/" left unescaped;
// the lone byte 0xFF makes it throw the library's exception.
TEST(Json, SortedPrettyAndSlashesPlain) {
  const std::string text = installer::jsonData({{"b", "x/y"}, {"a", true}});
  EXPECT_EQ(text, "{\n  \"a\": true,\n  \"b\": \"x/y\"\n}");
  EXPECT_THROW(installer::jsonData(nlohmann::json("\xff")), nlohmann::json::exception);
}

// 36 characters, hyphens at 8, 13, 18 and 23, the rest digits or upper-case A to F; two calls must
// differ.
TEST(Uuid, UpperCaseGroups) {
  const std::string id = installer::newUuid();
  ASSERT_EQ(id.size(), 36u);
  for (size_t i = 0; i < id.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 8 || i == 13 || i == 18 || i == 23) EXPECT_EQ(id[i], '-');
    else EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'A' && id[i] <= 'F'));
  }
  EXPECT_NE(id, installer::newUuid());
}

// A required step (the default) that exits non-zero throws InstallError naming the tool by its
// file name, sh, and the exit code 3.
TEST(Process, RequiredFailureNamesToolAndStatus) {
  installer::PosixCommandRunner runner;
  try {
    installer::process(runner, "/bin/sh", {"-c", "echo no; exit 3"});
    FAIL() << "no error";
  } catch (const installer::InstallError& e) {
    EXPECT_STREQ(e.what(), "Ein Systemschritt ist fehlgeschlagen (sh, Code 3). Die Installation wird zurückgesetzt.");
  }
}

// With false the call returns the status and both streams instead of throwing; output that is the
// single byte 0xFF comes back as an empty string.
TEST(Process, NotRequiredGivesStatusAndBothStreams) {
  installer::PosixCommandRunner runner;
  const auto out = installer::process(runner, "/bin/sh", {"-c", "echo out; echo err >&2; exit 4"}, false);
  EXPECT_EQ(out.status, 4);
  EXPECT_EQ(out.standardOutput, "out\n");
  EXPECT_EQ(out.standardError, "err\n");
  const auto bad = installer::process(runner, "/bin/sh", {"-c", "printf '\\377'"}, false);
  EXPECT_EQ(bad.standardOutput, "");
}

// The child writes 4,000,000 bytes to standard error before any standard output, so both pipes
// must be read together or the child blocks on a full pipe.
TEST(Process, MegabytesOnStandardErrorDoNotBlock) {
  installer::PosixCommandRunner runner;
  const auto out =
      installer::process(runner, "/bin/sh", {"-c", "head -c 4000000 /dev/zero | tr '\\0' x >&2; echo done"}, false);
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.standardError.size(), 4000000u);
  EXPECT_EQ(out.standardOutput, "done\n");
}

// A child killed by a signal reports the signal number as its status: 9 here.
TEST(Process, ChildEndedBySignalGivesTheSignalNumber) {
  installer::PosixCommandRunner runner;
  EXPECT_EQ(installer::process(runner, "/bin/sh", {"-c", "kill -9 $$"}, false).status, 9);
}

// A program that cannot start throws std::system_error instead of giving a status.
TEST(Process, ToolThatCannotStartThrowsTheSystemError) {
  installer::PosixCommandRunner runner;
  EXPECT_THROW(installer::process(runner, "/nonexistent/tool", {}), std::system_error);
}

// Pieces split on ':'; empty pieces and ones already listed are dropped and first-seen order is
// kept, with no trimming (" /D") and no expansion ("~/X" next to "/home/u/X").
TEST(SearchPath, AddEntriesDropsEmptyAndRepeatedPieces) {
  std::vector<std::string> list;
  installer::addEntries(list, "/A::/B:");
  installer::addEntries(list, "/B:/C");
  installer::addEntries(list, "~/X:/home/u/X: /D");
  EXPECT_EQ(list, (std::vector<std::string>{"/A", "/B", "/C", "~/X", "/home/u/X", " /D"}));
}

// "~" and "~/" become the home itself, extra slashes after "~/" collapse instead of making an
// absolute path, and "~x" and other forms stay unchanged.
TEST(SearchPath, ExpandHomeForms) {
  const fs::path home = "/h/u";
  const std::pair<const char*, const char*> cases[] = {
      {"~", "/h/u"},   {"~/a/b", "/h/u/a/b"}, {"~//etc/x", "/h/u/etc/x"}, {"~/", "/h/u"},
      {"~x/a", "~x/a"}, {"/abs", "/abs"},      {"rel", "rel"}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(installer::expand(text, home), expected);
  }
}

// 25 characters in groups of 8, 6, 3 and 6 joined by '-'; only the first and last character of
// each group are checked to be digits.
TEST(Timestamp, Pattern) {
  const std::string t = installer::timestamp();
  ASSERT_EQ(t.size(), 8u + 1 + 6 + 1 + 3 + 1 + 6);
  EXPECT_EQ(t[8], '-');
  EXPECT_EQ(t[15], '-');
  EXPECT_EQ(t[19], '-');
  for (int i : {0, 7, 9, 14, 16, 18}) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(t[i])));
}

// Replaces the content and the mode of an existing file and leaves no ".f.tmp" item behind.
TEST(WriteTemp, WritesAtomicallyWithMode) {
  TempDir dir;
  writeFile(dir / "f", "old", 0644);
  installer::writeTemp("new", dir / "f", 0600);
  EXPECT_EQ(readFile(dir / "f"), "new");
  EXPECT_EQ(modeOf(dir / "f"), 0600u);
  EXPECT_EQ(itemsNamed(dir.path(), ".f.tmp").size(), 0u);
}

} // namespace
