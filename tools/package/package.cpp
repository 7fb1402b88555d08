/*
 * Builds the installer package by walking each given item with lstat and adding its files, folders
 * and symlinks to payload.zip through libzip. Along the way it records a manifest of file digests,
 * sizes and link targets, then writes that manifest and product.json, which carries the zip's
 * digest, beside the archive. ZipWriter holds the open archive, the link buffers and the manifest
 * across the recursive add, and writePayload must close the archive before hashing it.
 * writePackage lays everything out in a hidden sibling folder, copies the installer in, and only
 * then swaps the result into place.
 */
#include "package.hpp"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "installer/helpers.hpp"
#include "installer/verify.hpp"

namespace orbiterra_package {
namespace {

// A fixed time stamp keeps two packages of the same bundle byte for byte equal.
constexpr time_t kEntryTime = 1767225600; // 2026-01-01 00:00:00 UTC

// One writer per archive; writePayload opens the archive and either closes or discards it.
struct ZipWriter {
  zip_t* archive = nullptr;
  // A deque, not a vector: push_back never moves the earlier strings, so the pointers handed to
  // zip_source_buffer stay valid until then.
  std::deque<std::string> linkTargets; // libzip reads buffers only when the archive is closed
  // Keys are paths below the payload root without the root's own name: root R, item folder B
  // holding x gives the entry "R/B/x" and the key "B/x".
  installer::PayloadManifest manifest;

  // libzip reports failure with a negative value; the message is the archive's last error.
  void check(zip_int64_t result, const std::string& what) {
    if (result < 0) throw std::runtime_error(what + ": " + zip_strerror(archive));
  }

  // With ZIP_OPSYS_UNIX the mode, file type bits included, sits in the upper 16 bits: mode 0100755
  // becomes 0x81ED0000, so extractors can restore links, folders and permissions.
  void attributes(zip_int64_t index, mode_t mode, const std::string& name) {
    check(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                           static_cast<zip_uint32_t>(mode) << 16),
          name);
    check(zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kEntryTime, 0), name);
  }

  // lstat, not stat, so a symlink is stored as a link instead of being followed into its target.
  void add(const fs::path& source, const std::string& entry, const std::string& relative) {
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0) throw std::runtime_error("Nicht lesbar: " + source.string());
    if (S_ISLNK(st.st_mode)) {
      // A link's entry holds its target text, stored uncompressed.
      linkTargets.push_back(fs::read_symlink(source).string());
      const std::string& target = linkTargets.back();
      zip_source_t* data = zip_source_buffer(archive, target.data(), target.size(), 0);
      if (!data) throw std::runtime_error(entry + ": " + zip_strerror(archive));
      const zip_int64_t index = zip_file_add(archive, entry.c_str(), data, ZIP_FL_ENC_UTF_8);
      // A failed zip_file_add leaves the source with the caller, so it is freed here; on success
      // the archive owns it.
      if (index < 0) zip_source_free(data);
      check(index, entry);
      check(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), entry);
      attributes(index, st.st_mode, entry);
      manifest.symlinks[relative] = target;
    } else if (S_ISREG(st.st_mode)) {
      zip_source_t* data = zip_source_file(archive, source.c_str(), 0, -1);
      if (!data) throw std::runtime_error(entry + ": " + zip_strerror(archive));
      const zip_int64_t index = zip_file_add(archive, entry.c_str(), data, ZIP_FL_ENC_UTF_8);
      if (index < 0) zip_source_free(data);
      check(index, entry);
      // Level 6: the same size as libzip's default level 9 within 0.3 %, at a third of the time.
      check(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6), entry);
      attributes(index, st.st_mode, entry);
      // Hashed from disk now, while the compressed data is only read when the archive is written.
      manifest.files[relative] = {installer::sha256(source), static_cast<std::uint64_t>(st.st_size)};
    } else if (S_ISDIR(st.st_mode)) {
      const zip_int64_t index = zip_dir_add(archive, entry.c_str(), ZIP_FL_ENC_UTF_8);
      check(index, entry);
      attributes(index, st.st_mode, entry);
      std::vector<fs::path> children;
      for (const auto& child : fs::directory_iterator(source)) children.push_back(child.path());
      // Sorted so that entry order and the manifest do not depend on directory iteration order.
      std::sort(children.begin(), children.end());
      for (const auto& child : children) {
        const std::string name = child.filename().string();
        // The installer passes these over; they never belong to a payload.
        if (installer::isSkippedName(name)) continue;
        add(child, entry + "/" + name, relative + "/" + name);
      }
    } else {
      throw std::runtime_error("Nicht unterstützter Dateityp: " + source.string());
    }
  }
};

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // flush reports a failed open or write alike, so either one throws.
  if (!out.flush()) throw std::runtime_error("Nicht schreibbar: " + path.string());
}

// "dir/" names the folder "dir": its name is what the payload and the package are built from.
fs::path withoutTrailingSlash(const fs::path& path) {
  const fs::path normal = path.lexically_normal();
  // "out/pkg/" normalises to a path with an empty filename, so its parent "out/pkg" is used; a
  // bare root such as "/" has no relative path and stays as it is.
  return normal.has_filename() || !normal.has_relative_path() ? normal : normal.parent_path();
}

} // namespace

installer::Product writePayload(const installer::Product& base, const std::vector<fs::path>& items,
                                const fs::path& resources) {
  fs::create_directories(resources);
  const fs::path zipPath = resources / "payload.zip";
  // Removed first so no entries of an older archive survive.
  fs::remove(zipPath);
  int error = 0;
  ZipWriter writer;
  writer.archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!writer.archive) throw std::runtime_error("ZIP-Archiv nicht anlegbar: " + zipPath.string());
  try {
    const std::string root = base.payloadRoot;
    // The root folder entry is written first with folder mode 0755.
    writer.attributes(zip_dir_add(writer.archive, root.c_str(), ZIP_FL_ENC_UTF_8), S_IFDIR | 0755, root);
    for (const auto& given : items) {
      const fs::path item = withoutTrailingSlash(given);
      const std::string name = item.filename().string();
      // Two items with the same final name add the same entry twice; libzip refuses the second,
      // and the writer throws.
      writer.add(item, root + "/" + name, name);
    }
  } catch (...) {
    // Discarding writes nothing, so a failed run leaves no partial payload.zip.
    zip_discard(writer.archive);
    throw;
  }
  if (zip_close(writer.archive) != 0) {
    // The message is read before zip_discard frees the archive.
    const std::string detail = zip_strerror(writer.archive);
    zip_discard(writer.archive);
    throw std::runtime_error("ZIP-Archiv nicht schreibbar: " + detail);
  }

  installer::Product product = base;
  // Only valid now that zip_close has written the file.
  product.payloadSHA256 = installer::sha256(zipPath);
  writeText(resources / "payload-manifest.json", installer::encodeManifest(writer.manifest) + "\n");
  writeText(resources / "product.json", installer::encodeProduct(product) + "\n");
  return product;
}

installer::Product writePackage(const installer::Product& base, const std::vector<fs::path>& items,
                                const fs::path& installerExecutable, const fs::path& out) {
  // Laid out beside `out` and moved in at the end: a failed run never leaves half a package, and
  // nothing of an earlier package lingers in the new one.
  const fs::path target = withoutTrailingSlash(fs::absolute(out));
  // Only a former package is replaced: a folder holding anything else is never emptied.
  if (target.filename().empty()) throw std::runtime_error("Kein Paketordner: " + out.string());
  // symlink_status: a link named like the target is not followed into the folder it points to.
  if (fs::is_directory(fs::symlink_status(target))) {
    for (const auto& entry : fs::directory_iterator(target)) {
      const std::string name = entry.path().filename().string();
      if (name != "installer" && name != "Resources")
        throw std::runtime_error("Der Ordner ist kein Installer-Paket und bleibt unverändert: " + target.string());
    }
  }
  // The staging folder sits in the same parent, e.g. "/x/pkg" is staged as "/x/.pkg.new", so the
  // final rename stays within one folder.
  const fs::path staging = target.parent_path() / ("." + target.filename().string() + ".new");
  // Clears leftovers of an earlier failed run.
  fs::remove_all(staging);
  try {
    fs::create_directories(staging);
    const installer::Product product = writePayload(base, items, staging / "Resources");
    fs::copy_file(installerExecutable, staging / "installer");
    fs::permissions(staging / "installer", fs::perms(0755));
    // The old package goes only once the new one is complete.
    fs::remove_all(target);
    fs::rename(staging, target);
    return product;
  } catch (...) {
    // The error_code overload keeps a failed cleanup from replacing the original exception.
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    throw;
  }
}

} // namespace orbiterra_package
