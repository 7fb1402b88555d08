/*
 * Exercises installer::verifyPayload on packages built in two ways. makeResources builds one from
 * bundle folders. writeResources takes a hand-built payload.zip and manifest, so it can hold
 * entries the packager would never produce. Each case verifies into a fresh temporary folder and
 * checks either the returned root and the unpacked tree or, through failureOf, the exact exception
 * text. Table-driven cases first prepare the source or archive and may then damage the packaged
 * resources. They decode product.json only after that, so verifyPayload sees any damage to it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "installer/error.hpp"
#include "installer/helpers.hpp"
#include "installer/verify.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using nlohmann::json;

// One archive entry for buildZip: the file-type bits of mode choose between a folder entry and a
// data entry, and the full mode becomes the entry's Unix attributes.
struct ZipEntry {
  std::string name;
  std::string content; // link target for links
  mode_t mode;         // with S_IFREG, S_IFDIR or S_IFLNK
};

// Writes a new archive at path, replacing any old file, with one entry per element in order. A
// failing ASSERT here returns only from this function, not from the calling test, so later checks
// in the test still run and fail instead.
void buildZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& entry : entries) {
    zip_int64_t index;
    if (S_ISDIR(entry.mode)) {
      // Names are stored raw, so names such as "../x" or absolute paths reach the archive exactly
      // as written.
      index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      // With the last argument 0 libzip does not free the buffer, and it reads the data only when
      // the archive is closed, so entries must outlive zip_close below.
      zip_source_t* data = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
      index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_RAW);
    }
    ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(archive);
    // Unix archives keep st_mode in the upper 16 bits of the external attributes; S_IFREG | 0644
    // (0100644 octal) is stored as 0100644 << 16. This is how the link, setuid and folder bits
    // reach the unpacker.
    zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(entry.mode) << 16);
  }
  // libzip writes the file only at this close; a nonzero result means the archive on disk is not
  // usable.
  ASSERT_EQ(zip_close(archive), 0);
}

// Writes payload.zip as given, a manifest and a product whose digest matches the archive.
installer::Product writeResources(const fs::path& resources, const std::function<void(const fs::path&)>& makeZip,
                                  const json& manifest) {
  fs::create_directories(resources);
  makeZip(resources / "payload.zip");
  installer::Product product = baseProduct("orbiterra");
  // The digest is taken from the archive as makeZip left it, including any byte patches made
  // inside the callback, so the product digest check passes and only the manifest and entries
  // decide the outcome.
  product.payloadSHA256 = installer::sha256(resources / "payload.zip");
  writeFile(resources / "product.json", installer::encodeProduct(product));
  writeFile(resources / "payload-manifest.json", manifest.dump());
  return product;
}

// Returns the std::exception message, or the marker "(no failure)" when run returns normally;
// cases compare this string directly, so a passing case expects the marker. Exceptions not derived
// from std::exception are not caught here.
std::string failureOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no failure)";
}

// Manifest edits leave payload.zip alone, so cases using this fail at the manifest comparison, not
// at the archive digest, as their expected messages show.
void editManifest(const fs::path& resources, const std::function<void(json&)>& edit) {
  json manifest = json::parse(readFile(resources / "payload-manifest.json"));
  edit(manifest);
  writeFile(resources / "payload-manifest.json", manifest.dump());
}

// SHA-256 of no bytes.
const std::string kEmptyDigest = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
// A regular file that the manifest lists; cases drop it from the manifest or alter its size or
// digest and expect its name after the failure prefix.
const std::string kFont = "Orbiterra.ofx.bundle/Contents/Resources/fonts/Inter.ttf";
// A link of the bundle whose target, as GoodPayloadGivesItsRoot shows, is
// ../Linux-x86-64/Orbiterra.ofx, inside the bundle.
const std::string kLink = "Orbiterra.ofx.bundle/Contents/Resources/module-link";

TEST(PayloadVerification, GoodPayloadGivesItsRoot) {
  TempDir dir;
  const auto product = makeResources(dir / "Resources", "orbiterra", {makeBundle(dir / "src")});
  const fs::path root = installer::verifyPayload(product, dir / "Resources", dir / "t");
  EXPECT_EQ(root, dir / "t/Payload");
  // The working folder verifyPayload creates is owner-only.
  EXPECT_EQ(modeOf(dir / "t"), 0700u);
  EXPECT_EQ(modeOf(root / "Orbiterra.ofx.bundle/Contents/Linux-x86-64/Orbiterra.ofx"), 0755u);
  // Links are unpacked as links with their target text unchanged, and execute bits survive on the
  // plug-in binary above.
  EXPECT_EQ(fs::read_symlink(root / kLink), "../Linux-x86-64/Orbiterra.ofx");
}

TEST(PayloadVerification, BrokenPayloadsGiveTheirMessages) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& source)> prepare; // changes the bundle before packaging
    std::function<void(const fs::path& resources)> damage; // changes the packaged files
    std::string message;
  };
  // Prefix of every message that names a single failing manifest entry.
  const std::string checkFailed = "Die Paketprüfung ist fehlgeschlagen: ";
  const std::vector<Case> cases = {
      {"wrong digest", nullptr,
       [](const fs::path& r) {
         auto p = installer::decodeProduct(readFile(r / "product.json"));
         // Turns a leading 0 into 1 and anything else into 0, so the digest stays well formed but
         // always differs by one character.
         p.payloadSHA256[0] = p.payloadSHA256[0] == '0' ? '1' : '0';
         writeFile(r / "product.json", installer::encodeProduct(p));
       },
       "Das Installationspaket ist beschädigt. Bitte erneut vollständig entpacken."},
      {"upper-case digest", nullptr,
       [](const fs::path& r) {
         auto p = installer::decodeProduct(readFile(r / "product.json"));
         // The same hex value in upper case is still refused, so the digest is compared as exact
         // lower-case text.
         for (auto& c : p.payloadSHA256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         writeFile(r / "product.json", installer::encodeProduct(p));
       },
       "Das Installationspaket ist beschädigt. Bitte erneut vollständig entpacken."},
      {"missing file", nullptr,
       [](const fs::path& r) {
         // A listed name that unpacking never produces is reported as incomplete, not as a digest
         // error.
         editManifest(r, [](json& m) { m["files"]["Orbiterra.ofx.bundle/gone"] = {{"sha256", "00"}, {"size", 0}}; });
       },
       "Das Paket ist unvollständig."},
      {"missing link", nullptr,
       [](const fs::path& r) { editManifest(r, [](json& m) { m["symlinks"]["Orbiterra.ofx.bundle/l"] = "x"; }); },
       "Das Paket ist unvollständig."},
      {"listed folder", nullptr,
       [](const fs::path& r) {
         // A folder listed as a file counts as a missing file.
         editManifest(r, [](json& m) { m["files"]["Orbiterra.ofx.bundle/Contents"] = {{"sha256", "00"}, {"size", 0}}; });
       },
       "Das Paket ist unvollständig."},
      {"listed .DS_Store", [](const fs::path& s) { writeFile(s / "Orbiterra.ofx.bundle/.DS_Store", "x"); },
       [](const fs::path& r) {
         // The .DS_Store is put into the source and listed, but names of this kind are not
         // unpacked (see SkippedNamesAreNotInstalled), so the listed file is missing.
         editManifest(r, [](json& m) { m["files"]["Orbiterra.ofx.bundle/.DS_Store"] = {{"sha256", "00"}, {"size", 1}}; });
       },
       "Das Paket ist unvollständig."},
      {"extra file", nullptr, [](const fs::path& r) { editManifest(r, [](json& m) { m["files"].erase(kFont); }); },
       checkFailed + kFont},
      {"wrong size", nullptr,
       [](const fs::path& r) { editManifest(r, [](json& m) { m["files"][kFont]["size"] = 3; }); }, checkFailed + kFont},
      {"changed content", nullptr,
       [](const fs::path& r) {
         editManifest(r, [](json& m) {
           std::string digest = m["files"][kFont]["sha256"];
           // Swaps the sixth hex digit between a and another letter, so the listed digest always
           // differs from the real one.
           digest[5] = digest[5] == 'a' ? 'b' : 'a';
           m["files"][kFont]["sha256"] = digest;
         });
       },
       checkFailed + kFont},
      {"unlisted link", nullptr, [](const fs::path& r) { editManifest(r, [](json& m) { m["symlinks"].erase(kLink); }); },
       "Ungültige Dateiverknüpfung im Paket."},
      {"other link target", nullptr,
       [](const fs::path& r) { editManifest(r, [](json& m) { m["symlinks"][kLink] = "../Linux-x86-64"; }); },
       "Ungültige Dateiverknüpfung im Paket."},
      {"link escaping to an existing folder",
       [](const fs::path& s) { fs::create_symlink("../../../../../../../../../../tmp", s / "Orbiterra.ofx.bundle/esc"); },
       nullptr, "Ungültige Dateiverknüpfung im Paket."},
      {"dangling absolute link",
       [](const fs::path& s) { fs::create_symlink("/nonexistent-orbiterra/x", s / "Orbiterra.ofx.bundle/abs"); },
       nullptr, "Ungültige Dateiverknüpfung im Paket."},
      {"dangling relative link leaving the root",
       [](const fs::path& s) { fs::create_symlink("../../nowhere/x", s / "Orbiterra.ofx.bundle/rel"); }, nullptr,
       "Ungültige Dateiverknüpfung im Paket."},
  };
  // prepare alters the source before packaging and damage alters the packaged resources
  // afterwards; the link cases use prepare so the bad link is inside the archive itself.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path bundle = makeBundle(dir / "src");
    if (c.prepare) c.prepare(dir / "src");
    makeResources(dir / "Resources", "orbiterra", {bundle});
    if (c.damage) c.damage(dir / "Resources");
    const auto product = installer::decodeProduct(readFile(dir / "Resources/product.json"));
    EXPECT_EQ(failureOf([&] { installer::verifyPayload(product, dir / "Resources", dir / "t"); }), c.message);
    // Only for the corrupt-package message: the digest mismatch is found before anything is
    // unpacked, so t must not even exist.
    if (c.message.rfind("Das Installationspaket ist beschädigt", 0) == 0) {
      EXPECT_FALSE(fs::exists(dir / "t"));
    }
  }
}

TEST(PayloadVerification, DanglingLinkInsideTheRootPasses) {
  TempDir dir;
  const fs::path bundle = makeBundle(dir / "src");
  // The target is absent, but resolved from Contents it would lie inside the bundle, so it passes.
  fs::create_symlink("not-yet-there", bundle / "Contents/later");
  const auto product = makeResources(dir / "Resources", "orbiterra", {bundle});
  EXPECT_NO_THROW(installer::verifyPayload(product, dir / "Resources", dir / "t"));
}

TEST(PayloadVerification, LinkToTheRootItselfFails) {
  TempDir dir;
  const fs::path bundle = makeBundle(dir / "src");
  // self is packaged as its own top-level item and points at the payload root, the folder that
  // holds all items.
  fs::create_symlink(".", dir / "src/self");
  const auto product = makeResources(dir / "Resources", "orbiterra", {bundle, dir / "src/self"});
  EXPECT_EQ(failureOf([&] { installer::verifyPayload(product, dir / "Resources", dir / "t"); }),
            "Ungültige Dateiverknüpfung im Paket.");
}

// Each entry is held against the manifest before it is written: an entry that is not listed, or
// is listed with another size, fails without being written, and what lies outside the payload
// root is not written at all.
TEST(PayloadVerification, EntriesAreCheckedAgainstTheManifestBeforeTheyAreWritten) {
  // 8 << 20 = 8,388,608 zero bytes, far above the six bytes of small, so a partial write of it
  // would show in the size check below.
  const std::string big(8 << 20, '\0');
  const std::string small = "listed";
  // A manifest with one file f carrying the empty-data digest and the given size; with size 6 an 8
  // MiB f mismatches, with size 0 an empty f matches.
  const auto listedAs = [&](std::uint64_t size) {
    return json{{"files", {{"f", {{"sha256", kEmptyDigest}, {"size", size}}}}},
                {"symlinks", json::object()}};
  };
  struct Case {
    const char* name;
    std::vector<ZipEntry> entries;
    json manifest;
    std::string message; // empty: verification passes
  };
  const std::vector<Case> cases = {
      {"entry not listed", {{"Payload/big", big, S_IFREG | 0644}}, json{{"files", json::object()}, {"symlinks", json::object()}},
       "Die Paketprüfung ist fehlgeschlagen: big"},
      {"entry listed with another size", {{"Payload/f", big, S_IFREG | 0644}}, listedAs(small.size()),
       "Die Paketprüfung ist fehlgeschlagen: f"},
      {"link not listed", {{"Payload/d/l", "x", S_IFLNK | 0777}}, json{{"files", json::object()}, {"symlinks", json::object()}},
       "Ungültige Dateiverknüpfung im Paket."},
      {"entry outside the payload root", {{"Payload/f", "", S_IFREG | 0644}, {"Other/big", big, S_IFREG | 0644}},
       listedAs(0), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Each archive starts with the Payload/ folder so the payload root exists.
    std::vector<ZipEntry> entries{{"Payload/", "", S_IFDIR | 0755}};
    entries.insert(entries.end(), c.entries.begin(), c.entries.end());
    const auto product = writeResources(dir / "Resources", [&](const fs::path& zip) { buildZip(zip, entries); }, c.manifest);
    const std::string failure = failureOf([&] { installer::verifyPayload(product, dir / "Resources", dir / "t"); });
    EXPECT_EQ(failure, c.message.empty() ? "(no failure)" : c.message);
    // Nothing of the refused entry, and nothing outside the root, reached the disk.
    for (const char* name : {"Payload/big", "Payload/d/l", "Other"}) EXPECT_FALSE(installer::exists(dir / "t" / name)) << name;
    // Even if f was begun before the size mismatch was found, no more than the six listed bytes
    // may be on disk; in the passing case f is empty.
    if (installer::exists(dir / "t/Payload/f")) {
      EXPECT_LE(fs::file_size(dir / "t/Payload/f"), small.size());
    }
  }
}

// A link is judged as it will be installed: inside the item it belongs to, which is copied away
// from the payload root on its own.
TEST(PayloadVerification, LinksMustStayInsideTheirOwnItem) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& source, const fs::path& temp)> prepare;
  };
  const std::vector<Case> cases = {
      {"into a sibling item", [](const fs::path& s, const fs::path&) {
         // From Contents/home, ../../ reaches the payload root, so the target is the sibling item
         // secret.
         fs::create_symlink("../../secret", s / "Orbiterra.ofx.bundle/Contents/home");
       }},
      {"directly in the payload root",
       [](const fs::path& s, const fs::path&) { fs::create_symlink("Orbiterra.ofx.bundle", s / "alias"); }},
      {"absolute, into the unpacked bundle", [](const fs::path& s, const fs::path& t) {
         // The absolute path leads into the unpacked copy under t, not into the installed bundle,
         // so it is refused although it names this bundle's own folder.
         fs::create_symlink(t / "Payload/Orbiterra.ofx.bundle/Contents", s / "Orbiterra.ofx.bundle/Contents/abs");
       }},
      // Read as text, d/d/d/../../.. ends in Contents; the file system follows d each time and
      // climbs three folders from Contents, to the installed bundle's parent's parent.
      {"out through a folder link that does not exist yet below it",
       [](const fs::path& s, const fs::path&) {
         fs::create_symlink(".", s / "Orbiterra.ofx.bundle/Contents/d");
         fs::create_symlink("d/d/d/../../../.bashrc", s / "Orbiterra.ofx.bundle/Contents/L");
       }},
      {"out through a folder link to a deeper folder",
       [](const fs::path& s, const fs::path&) {
         // The file system resolves f to Contents/Resources/fonts; four .. from there reach
         // Contents/Resources, Contents, the bundle and the payload root, ending at the sibling
         // secret. Read as text, Contents/f/.. is Contents and the path climbs past the root.
         fs::create_symlink("Resources/fonts", s / "Orbiterra.ofx.bundle/Contents/f");
         fs::create_symlink("f/../../../../secret", s / "Orbiterra.ofx.bundle/Contents/L");
       }},
      {"climbing below a name that is not there yet",
       [](const fs::path& s, const fs::path&) {
         // later does not exist, so later/.. cannot be resolved on disk; it is refused even
         // though, read as text, it would end at Contents/x.
         fs::create_symlink("later/../x", s / "Orbiterra.ofx.bundle/Contents/L");
       }},
      {"a loop of links",
       [](const fs::path& s, const fs::path&) {
         // a and b point at each other, so resolving either never ends.
         fs::create_symlink("b", s / "Orbiterra.ofx.bundle/Contents/a");
         fs::create_symlink("a", s / "Orbiterra.ofx.bundle/Contents/b");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path bundle = makeBundle(dir / "src");
    // secret is packaged as a second top-level item beside the bundle, the sibling several cases
    // aim at.
    writeFile(dir / "src/secret", "outside the bundle");
    c.prepare(dir / "src", dir / "t");
    std::vector<fs::path> items{bundle, dir / "src/secret"};
    // alias exists only in the case that creates it, and is then packaged as its own item.
    if (installer::exists(dir / "src/alias")) items.push_back(dir / "src/alias");
    const auto product = makeResources(dir / "Resources", "orbiterra", items);
    EXPECT_EQ(failureOf([&] { installer::verifyPayload(product, dir / "Resources", dir / "t"); }),
              "Ungültige Dateiverknüpfung im Paket.");
  }
}

// Links through folder links that end inside their item pass.
TEST(PayloadVerification, LinksThroughFolderLinksThatStayInsidePass) {
  TempDir dir;
  const fs::path bundle = makeBundle(dir / "src");
  fs::create_symlink(".", bundle / "Contents/d");
  // d is Contents itself, so d/d/Linux-x86-64/Orbiterra.ofx resolves to
  // Contents/Linux-x86-64/Orbiterra.ofx.
  fs::create_symlink("d/d/Linux-x86-64/Orbiterra.ofx", bundle / "Contents/m");
  fs::create_symlink("Resources/fonts", bundle / "Contents/f");
  // From Contents/Resources, ../f is Contents/f, which is Contents/Resources/fonts; the next ..
  // returns to Contents/Resources, so the target stays inside the bundle.
  fs::create_symlink("../f/../tools/Orbiterra-Orte", bundle / "Contents/Resources/app");
  const auto product = makeResources(dir / "Resources", "orbiterra", {bundle});
  EXPECT_EQ(failureOf([&] { installer::verifyPayload(product, dir / "Resources", dir / "t"); }), "(no failure)");
}

TEST(PayloadVerification, SkippedNamesAreNotInstalled) {
  TempDir dir;
  const json manifest = {{"files", {{"B/f", {{"sha256", kEmptyDigest}, {"size", 0}}}}},
                         {"symlinks", json::object()}};
  const auto product = writeResources(
      dir / "Resources",
      [](const fs::path& zip) {
        // Only B/f is listed; the .DS_Store and ._ entries are not, yet verification succeeds, so
        // skipped names count neither as extra nor as unpacked.
        buildZip(zip, {{"Payload/", "", S_IFDIR | 0755},
                       {"Payload/B/f", "", S_IFREG | 0644},
                       {"Payload/B/.DS_Store", "junk", S_IFREG | 0644},
                       {"Payload/B/._f", "fork", S_IFREG | 0644},
                       {"Payload/._dir/", "", S_IFDIR | 0755}});
      },
      manifest);
  const fs::path root = installer::verifyPayload(product, dir / "Resources", dir / "t");
  EXPECT_TRUE(fs::exists(root / "B/f"));
  EXPECT_FALSE(installer::exists(root / "B/.DS_Store"));
  EXPECT_FALSE(installer::exists(root / "B/._f"));
}

TEST(PayloadVerification, UnpackingDropsSetuidAndSetgid) {
  TempDir dir;
  const json manifest = {{"files", {{"tool", {{"sha256", kEmptyDigest}, {"size", 0}}}}},
                         {"symlinks", json::object()}};
  const auto product = writeResources(
      dir / "Resources",
      [](const fs::path& zip) { buildZip(zip, {{"Payload/tool", "", S_IFREG | 06755}}); }, manifest);
  const fs::path root = installer::verifyPayload(product, dir / "Resources", dir / "t");
  EXPECT_EQ(modeOf(root / "tool"), 0755u);
}

// A manifest that lists every file and link below "Payload/" as the entries give them, so that
// only the path checks can refuse them.
json listing(const std::vector<ZipEntry>& entries) {
  json manifest = {{"files", json::object()}, {"symlinks", json::object()}};
  for (const auto& e : entries) {
    // Folders and anything outside Payload/ are not listed.
    if (e.name.rfind("Payload/", 0) != 0 || S_ISDIR(e.mode)) continue;
    // 8 is the length of "Payload/". Leading ./ parts are dropped next, so "Payload/./l" is listed
    // as "l", the same name as the link entry it collides with.
    std::string relative = e.name.substr(8);
    while (relative.rfind("./", 0) == 0) relative.erase(0, 2);
    if (S_ISLNK(e.mode)) manifest["symlinks"][relative] = e.content;
    else manifest["files"][relative] = {{"sha256", "00"}, {"size", e.content.size()}};
  }
  return manifest;
}

// Replaces every occurrence of a marker byte sequence in a file, so a name can carry a NUL.
void patchBytes(const fs::path& path, const std::string& from, const std::string& to) {
  std::string data = readFile(path);
  // Each search resumes after the inserted text, so text just put in is not searched again.
  // Replacements used here are as long as their markers, so no stored length or offset changes,
  // and all copies of the name in the archive are patched together.
  for (size_t at = data.find(from); at != std::string::npos; at = data.find(from, at + to.size()))
    data.replace(at, from.size(), to);
  writeFile(path, data);
}

TEST(PayloadVerification, ZipSlipEntriesAreRefusedAndTheSentinelStaysUntouched) {
  struct Case {
    const char* name;
    std::function<std::vector<ZipEntry>(const fs::path& sentinel)> entries;
    std::function<void(const fs::path& zip)> patch;
  };
  const std::vector<Case> cases = {
      {"parent folder", [](const fs::path&) { return std::vector<ZipEntry>{{"../sentinel/evil", "x", S_IFREG | 0644}}; }},
      {"parent inside the root",
       [](const fs::path&) { return std::vector<ZipEntry>{{"Payload/../../sentinel/evil", "x", S_IFREG | 0644}}; }},
      {"absolute name",
       [](const fs::path& s) { return std::vector<ZipEntry>{{(s / "evil").string(), "x", S_IFREG | 0644}}; }},
      {"write through an absolute link",
       [](const fs::path& s) {
         // l points at the sentinel folder, so a later entry below l would be written into it if
         // links were followed.
         return std::vector<ZipEntry>{{"Payload/l", s.string(), S_IFLNK | 0777}, {"Payload/l/evil", "x", S_IFREG | 0644}};
       }},
      {"write through a relative link",
       [](const fs::path&) {
         // From t/Payload, ../../sentinel is dir/sentinel.
         return std::vector<ZipEntry>{{"Payload/l", "../../sentinel", S_IFLNK | 0777},
                                      {"Payload/l/evil", "x", S_IFREG | 0644}};
       }},
      {"replace a link by a file",
       [](const fs::path& s) {
         // After ./ is dropped the second entry names the same path as the link, whose target is
         // sentinel/keep.
         return std::vector<ZipEntry>{{"Payload/l", (s / "keep").string(), S_IFLNK | 0777},
                                      {"Payload/./l", "x", S_IFREG | 0644}};
       }},
      {"duplicate name",
       [](const fs::path&) {
         // Two files whose names become equal only through the patch; the NUL case below likewise
         // has its marker Q replaced by a NUL byte.
         return std::vector<ZipEntry>{{"Payload/f", "a", S_IFREG | 0644}, {"Payload/g", "b", S_IFREG | 0644}};
       },
       // libzip refuses to write two equal names, so the second one is renamed in the bytes.
       [](const fs::path& zip) { patchBytes(zip, "Payload/g", "Payload/f"); }},
      {"NUL in a name", [](const fs::path&) { return std::vector<ZipEntry>{{"Payload/okQevil", "x", S_IFREG | 0644}}; },
       [](const fs::path& zip) { patchBytes(zip, "Payload/okQevil", std::string("Payload/ok\0evil", 15)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path sentinel = dir / "sentinel";
    // sentinel sits next to t inside dir; each case aims a write at it, and its snapshot must be
    // unchanged afterwards.
    writeFile(sentinel / "keep", "precious");
    const auto before = snapshot(sentinel);
    std::vector<ZipEntry> entries{{"Payload/", "", S_IFDIR | 0755}};
    for (auto& e : c.entries(sentinel)) entries.push_back(e);
    const auto product = writeResources(
        dir / "Resources",
        [&](const fs::path& zip) {
          buildZip(zip, entries);
          if (c.patch) c.patch(zip);
        },
        listing(entries));
    EXPECT_EQ(failureOf([&] { installer::verifyPayload(product, dir / "Resources", dir / "t"); }),
              "Ungültiger Paketpfad.");
    EXPECT_EQ(snapshot(sentinel), before);
    // dir/evil is where an escaping name would land if it climbed only one level out of t.
    EXPECT_FALSE(fs::exists(dir / "evil"));
  }
}

// The manifest is read before the walk: a manifest that does not decode is reported as such,
// also when the archive holds no payload root.
TEST(PayloadVerification, MissingPayloadRootOrWrongTopFolder) {
  // The first manifest decodes, so the failure is the missing Payload/ folder, since the archive
  // holds only Other/f; the second lacks symlinks and fails with the JSON library's text.
  const std::pair<json, std::string> cases[] = {
      {json{{"files", json::object()}, {"symlinks", json::object()}}, "Paketinhalt fehlt."},
      {json{{"files", json::object()}}, "[json.exception.out_of_range.403] key 'symlinks' not found"},
  };
  for (const auto& [manifest, message] : cases) {
    SCOPED_TRACE(message);
    TempDir dir;
    const auto product = writeResources(
        dir / "Resources", [](const fs::path& zip) { buildZip(zip, {{"Other/f", "x", S_IFREG | 0644}}); }, manifest);
    EXPECT_EQ(failureOf([&] { installer::verifyPayload(product, dir / "Resources", dir / "t"); }), message);
  }
}

// Paths too deep or too long are refused from their names, before anything is written: a tree
// like that could not be removed again by its path.
TEST(PayloadVerification, PathsBeyondTheBoundsAreRefusedBeforeAnythingIsWritten) {
  // deep has 2,100 levels and 8 + 4,200 bytes, past the 32-level and 1,024-byte limits.
  std::string deep = "Payload/";
  for (int i = 0; i < 2100; ++i) deep += "a/";
  // One name of 256 bytes, one over the 255 allowed.
  const std::string longName = "Payload/" + std::string(256, 'n');
  std::string manyLevels = "Payload";
  // Payload followed by 33 b folders; with Payload/ cut off and /f added, the manifest name has 34
  // parts, though the archive holds only f.
  for (int i = 0; i < 33; ++i) manyLevels += "/b";
  struct Case {
    const char* name;
    std::vector<ZipEntry> entries;
    json manifest;
  };
  const json empty = {{"files", json::object()}, {"symlinks", json::object()}};
  const std::vector<Case> cases = {
      {"one folder entry 2,100 levels deep", {{deep, "", S_IFDIR | 0755}}, empty},
      {"a name longer than a folder entry may be", {{longName + "/", "", S_IFDIR | 0755}}, empty},
      {"a listed file 33 levels deep", {{"Payload/f", "", S_IFREG | 0644}},
       json{{"files", {{"f", {{"sha256", kEmptyDigest}, {"size", 0}}}, {manyLevels.substr(8) + "/f", {{"sha256", kEmptyDigest}, {"size", 0}}}}},
            {"symlinks", json::object()}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto product =
        writeResources(dir / "Resources", [&](const fs::path& zip) { buildZip(zip, c.entries); }, c.manifest);
    const std::string failure = failureOf([&] { installer::verifyPayload(product, dir / "Resources", dir / "t"); });
    EXPECT_EQ(failure.rfind("Das Installationspaket enthält einen zu langen oder zu tief verschachtelten Pfad (höchstens "
                            "32 Ebenen, 255 Bytes je Name, 1024 Bytes insgesamt): ",
                            0),
              0u)
        << failure;
    // t exists but stays empty: bounds are checked on names alone, including names that appear
    // only in the manifest.
    EXPECT_TRUE(fs::is_empty(dir / "t"));
  }
}

// A manifest nested without end or larger than any real one is refused quickly, with a message.
TEST(PayloadVerification, ManifestsTooDeepOrTooLargeAreRefused) {
  // One million [ under x, far beyond the 64-level limit the message states.
  const std::string nested = "{\"files\":{},\"symlinks\":{},\"x\":" + std::string(1000000, '[') +
                             std::string(1000000, ']') + "}";
  // (16 << 20) + 1 = 16,777,217 padding bytes alone exceed the 16,777,216-byte limit.
  std::string large = "{\"files\":{\"pad\":\"" + std::string((std::size_t{16} << 20) + 1, 'p') + "\"},\"symlinks\":{}}";
  const std::pair<std::string, std::string> cases[] = {
      {nested, "Die JSON-Daten sind zu tief verschachtelt (höchstens 64 Ebenen)."},
      {large, "Datei zu groß (höchstens 16777216 Bytes): "},
  };
  for (const auto& [manifest, message] : cases) {
    SCOPED_TRACE(message);
    TempDir dir;
    const auto product = writeResources(
        dir / "Resources", [](const fs::path& zip) { buildZip(zip, {{"Payload/", "", S_IFDIR | 0755}}); }, json::object());
    // Replacing only the manifest keeps the product digest, taken from payload.zip, valid.
    writeFile(dir / "Resources/payload-manifest.json", manifest);
    const std::string failure = failureOf([&] { installer::verifyPayload(product, dir / "Resources", dir / "t"); });
    // Only the prefix is compared, since the size message continues after the colon.
    EXPECT_EQ(failure.substr(0, message.size()), message);
  }
}

} // namespace
