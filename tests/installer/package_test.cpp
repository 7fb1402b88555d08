/*
 * Tests the packaging step, where writePayload turns a bundle folder into a zip payload, a
 * manifest and a product description, and writePackage puts the installer program beside those
 * resources in an output folder. entriesOf reads an archive's entry names and Unix modes back with
 * libzip, so the tests can check modes, symbolic links and that .DS_Store and "._" files are left
 * out. Other tests check that one bundle always gives the same archive hash, that a package
 * replaces a former one only whole, and that a folder of other content is refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include "installer/helpers.hpp"
#include "installer/product.hpp"
#include "package.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// One archive entry: its name and the Unix mode kept in its external attributes.
struct Entry {
  std::string name;
  mode_t mode;
};

// Gives an empty list when the archive cannot be opened, so a test then fails on a missing entry
// instead of reading a null archive.
std::vector<Entry> entriesOf(const fs::path& zipPath) {
  int error = 0;
  zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
  std::vector<Entry> entries;
  if (!archive) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &system, &attributes);
    // The upper 16 bits of the external attributes hold the Unix mode with its file type bits, so
    // S_IFREG and S_IFLNK can be compared; the system byte is read but not checked.
    entries.push_back({zip_get_name(archive, static_cast<zip_uint64_t>(i), 0), static_cast<mode_t>(attributes >> 16)});
  }
  zip_close(archive);
  return entries;
}

TEST(Packaging, PayloadKeepsLinksAndModesUnderItsRootFolder) {
  TempDir dir;
  const fs::path bundle = makeBundle(dir / "src");
  writeFile(bundle / "Contents/.DS_Store", "junk");
  writeFile(bundle / "Contents/._Info", "fork");
  const auto product = orbiterra_package::writePayload(baseProduct("orbiterra"), {bundle}, dir / "Resources");
  // The hash returned and the one written into product.json must both match the zip on disk.
  EXPECT_EQ(product.payloadSHA256, installer::sha256(dir / "Resources/payload.zip"));
  EXPECT_EQ(installer::decodeProduct(readFile(dir / "Resources/product.json")).payloadSHA256, product.payloadSHA256);

  std::map<std::string, mode_t> modes;
  for (const auto& e : entriesOf(dir / "Resources/payload.zip")) modes[e.name] = e.mode;
  // The root folder is stored as an entry of its own.
  EXPECT_EQ(modes.count("Payload/"), 1u);
  EXPECT_EQ(modes.at("Payload/Orbiterra.ofx.bundle/Contents/Linux-x86-64/Orbiterra.ofx"), mode_t(S_IFREG | 0755));
  EXPECT_EQ(modes.at("Payload/Orbiterra.ofx.bundle/Contents/Resources/fonts/Inter.ttf"), mode_t(S_IFREG | 0644));
  // The link is stored as a link, not as a copy of the file it points to.
  EXPECT_TRUE(S_ISLNK(modes.at("Payload/Orbiterra.ofx.bundle/Contents/Resources/module-link")));
  for (const auto& [name, mode] : modes) {
    SCOPED_TRACE(name);
    EXPECT_EQ(name.rfind("Payload/", 0), 0u);
    EXPECT_EQ(name.find(".DS_Store"), std::string::npos);
    EXPECT_EQ(name.find("._"), std::string::npos);
  }

  const auto manifest = installer::decodeManifest(readFile(dir / "Resources/payload-manifest.json"));
  // Three regular files are listed, while the link is kept apart under symlinks; "font data" is 9
  // bytes.
  EXPECT_EQ(manifest.files.size(), 3u);
  EXPECT_EQ(manifest.files.at("Orbiterra.ofx.bundle/Contents/Resources/fonts/Inter.ttf").size, 9u);
  EXPECT_EQ(manifest.symlinks.at("Orbiterra.ofx.bundle/Contents/Resources/module-link"),
            "../Linux-x86-64/Orbiterra.ofx");
}

// Also when the bundle is named with a trailing slash, as shell completion writes it.
TEST(Packaging, SameBundleGivesTheSameArchive) {
  TempDir dir;
  const fs::path bundle = makeBundle(dir / "src");
  const auto first = orbiterra_package::writePayload(baseProduct("orbiterra"), {bundle}, dir / "one");
  const auto second = orbiterra_package::writePayload(baseProduct("orbiterra"), {bundle}, dir / "two");
  // The trailing slash must not change any entry name, so all three hashes are equal.
  const auto slashed = orbiterra_package::writePayload(baseProduct("orbiterra"), {bundle.string() + "/"}, dir / "three");
  EXPECT_EQ(first.payloadSHA256, second.payloadSHA256);
  EXPECT_EQ(slashed.payloadSHA256, first.payloadSHA256);
}

TEST(Packaging, PackageLaysOutTheProgramBesideItsResources) {
  TempDir dir;
  orbiterra_package::writePackage(baseProduct("orbiterra"), {makeBundle(dir / "src")}, INSTALLER_EXECUTABLE,
                                  dir / "pkg");
  // The program is copied with mode 0755, so it can be run.
  EXPECT_EQ(modeOf(dir / "pkg/installer"), 0755u);
  for (const char* name : {"payload.zip", "payload-manifest.json", "product.json"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_regular_file(dir / "pkg/Resources" / name));
  }
}

// A new package replaces the former one as a whole; a failed one leaves the former one as it was.
TEST(Packaging, PackageReplacesTheFormerOneWhole) {
  TempDir dir;
  const fs::path bundle = makeBundle(dir / "src");
  orbiterra_package::writePackage(baseProduct("orbiterra"), {bundle}, INSTALLER_EXECUTABLE, dir / "pkg");
  writeFile(dir / "pkg/Resources/stale.txt", "from before");
  const auto former = snapshot(dir / "pkg");

  // A missing installer program makes writePackage throw; the output named with a trailing slash
  // is the same package, and it keeps stale.txt.
  EXPECT_ANY_THROW(orbiterra_package::writePackage(baseProduct("orbiterra"), {bundle}, dir / "no-installer",
                                                   dir / "pkg/"));
  EXPECT_EQ(snapshot(dir / "pkg"), former);
  // No staging item named with ".pkg" stays behind after the failure.
  EXPECT_TRUE(itemsNamed(dir.path(), ".pkg").empty());

  orbiterra_package::writePackage(baseProduct("orbiterra"), {bundle}, INSTALLER_EXECUTABLE, dir / "pkg/");
  // The stale file is gone: the package is replaced whole, not merged into.
  EXPECT_FALSE(fs::exists(dir / "pkg/Resources/stale.txt"));
  EXPECT_TRUE(fs::is_regular_file(dir / "pkg/Resources/payload.zip"));
  EXPECT_TRUE(itemsNamed(dir.path(), ".pkg").empty());
}

// A folder that is no former package, the working folder included, is refused and left alone.
TEST(Packaging, FolderOfOtherContentIsNeverReplaced) {
  TempDir dir;
  const fs::path bundle = makeBundle(dir / "src");
  writeFile(dir / "work/notes.txt", "mine");
  const fs::path before = fs::current_path();
  // With the working folder set to dir/work, "." and "./" name the same folder as the first case.
  fs::current_path(dir / "work");
  for (const fs::path& out : {dir / "work", fs::path("."), fs::path("./")}) {
    SCOPED_TRACE(out.string());
    EXPECT_ANY_THROW(orbiterra_package::writePackage(baseProduct("orbiterra"), {bundle}, INSTALLER_EXECUTABLE, out));
    EXPECT_EQ(readFile(dir / "work/notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(dir / "work/installer"));
    EXPECT_TRUE(itemsNamed(dir.path(), ".work").empty());
  }
  // Sets the working folder back so later tests are not run from inside the temporary folder.
  fs::current_path(before);
}

} // namespace
