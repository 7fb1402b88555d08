/*
 * Unpacks a ZIP payload into a folder. It first reads the central directory itself and refuses
 * names with NUL, out-of-bounds names, names that climb or are absolute, and names that collide
 * once normalised. It then opens the archive with libzip and walks the entries again, creating
 * only items below payloadRoot. Each file must be listed in the manifest with its size and each
 * link must be listed too, and every write goes through openat on descriptors without following
 * links. Folder permissions are applied only after every entry is in place.
 */
#include "installer/unpack.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "installer/error.hpp"
#include "installer/interrupt.hpp"
#include "installer/verify.hpp"
#include "unique_fd.hpp"

namespace installer {
namespace {

// Wraps a detail in the user-facing unpack message.
InstallError unpackFailure(const std::string& detail) {
  return fail("Das Installationspaket konnte nicht entpackt werden: " + detail);
}

using Fd = UniqueFd;

// Little-endian: the bytes 50 4B 05 06 read as 0x06054B50.
std::uint64_t little(const unsigned char* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

// Loops over pread until size bytes are in out, retrying on EINTR; an error, or end of file before
// size bytes, returns false.
bool readAt(int fd, std::uint64_t offset, size_t size, std::vector<unsigned char>& out) {
  out.resize(size);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The names exactly as the central directory stores them, with their lengths: libzip hands names
// out as C strings, which would hide a NUL byte inside a name.
std::vector<std::string> rawCentralNames(const std::filesystem::path& zipPath) {
  Fd file(::open(zipPath.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0) throw unpackFailure(std::strerror(errno));
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  // 65557 is the 22-byte end record plus the largest comment of 65535 bytes, so the end record
  // must lie within this tail.
  const std::uint64_t tailSize = size < 65557 ? size : 65557;
  std::vector<unsigned char> tail;
  // Fewer than 22 bytes cannot hold an end record.
  if (tailSize < 22 || !readAt(file.fd, size - tailSize, tailSize, tail)) throw unpackFailure("kein ZIP-Archiv");
  size_t eocd = std::string::npos;
  // Scans backwards from the last offset where a 22-byte record fits down to 0, so the signature
  // nearest the end wins.
  for (size_t i = tail.size() - 22 + 1; i-- > 0;) {
    if (tail[i] == 'P' && tail[i + 1] == 'K' && tail[i + 2] == 5 && tail[i + 3] == 6) {
      eocd = i;
      break;
    }
  }
  if (eocd == std::string::npos) throw unpackFailure("kein ZIP-Archiv");
  // In the end record, offset 10 holds the total entry count, 12 the directory size and 16 the
  // directory offset.
  std::uint64_t count = little(&tail[eocd + 10], 2);
  std::uint64_t cdSize = little(&tail[eocd + 12], 4);
  std::uint64_t cdOffset = little(&tail[eocd + 16], 4);
  // Any field at its maximum means the real values are in the ZIP64 end record.
  if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
    std::vector<unsigned char> record;
    const std::uint64_t locator = size - tailSize + eocd;
    // The 20-byte ZIP64 locator lies right before the end record; its bytes 8 to 15 give the ZIP64
    // record's position.
    if (locator < 20 || !readAt(file.fd, locator - 20, 20, record) || little(record.data(), 4) != 0x07064b50)
      throw unpackFailure("ZIP64-Verzeichnis fehlt");
    const std::uint64_t at = little(&record[8], 8);
    if (!readAt(file.fd, at, 56, record) || little(record.data(), 4) != 0x06064b50)
      throw unpackFailure("ZIP64-Verzeichnis fehlt");
    // The ZIP64 record keeps the count, size and offset at 32, 40 and 48, as 8-byte fields.
    count = little(&record[32], 8);
    cdSize = little(&record[40], 8);
    cdOffset = little(&record[48], 8);
  }
  std::vector<unsigned char> cd;
  // A directory claimed larger than the file is refused before the buffer is allocated.
  if (cdSize > size || !readAt(file.fd, cdOffset, static_cast<size_t>(cdSize), cd))
    throw unpackFailure("Zentralverzeichnis unlesbar");
  std::vector<std::string> names;
  size_t pos = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    // Each central header has 46 fixed bytes; the name, extra and comment lengths sit at 28, 30
    // and 32, and the next header follows all three.
    if (pos + 46 > cd.size() || little(&cd[pos], 4) != 0x02014b50) throw unpackFailure("Zentralverzeichnis unlesbar");
    const size_t nameLength = static_cast<size_t>(little(&cd[pos + 28], 2));
    const size_t extraLength = static_cast<size_t>(little(&cd[pos + 30], 2));
    const size_t commentLength = static_cast<size_t>(little(&cd[pos + 32], 2));
    if (pos + 46 + nameLength > cd.size()) throw unpackFailure("Zentralverzeichnis unlesbar");
    // Built with an explicit length, so a NUL inside a name stays visible.
    names.emplace_back(reinterpret_cast<const char*>(&cd[pos + 46]), nameLength);
    pos += 46 + nameLength + extraLength + commentLength;
  }
  return names;
}

// The components of a safe entry name, "." and empty pieces dropped; empty for a refused name.
std::vector<std::string> components(const std::string& name) {
  std::vector<std::string> parts;
  if (name.empty() || name.front() == '/') return {};
  size_t start = 0;
  // The <= also examines the piece after the last slash, which is empty for a trailing slash and
  // then dropped.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string piece = name.substr(start, end - start);
    if (piece == "..") return {};
    if (!piece.empty() && piece != ".") parts.push_back(std::move(piece));
    start = end + 1;
  }
  return parts;
}

// Opens (creating when missing) each folder of the path below root without following links:
// a link made by an earlier entry, or a file in the way, refuses the entry.
Fd openParent(int root, const std::vector<std::string>& parts) {
  // Duplicated so that replacing current never closes the caller's root; the last part, the entry
  // itself, is not opened here.
  Fd current(::dup(root));
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    int next = ::openat(current.fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A missing folder is created and then opened; a file or link in the way makes openat fail
    // with an error other than ENOENT, which refuses the entry.
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(current.fd, parts[i].c_str(), 0755) != 0) throw fail(kBadPathMessage);
      next = ::openat(current.fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) throw fail(kBadPathMessage);
    // The move swaps descriptors, and the previous one is closed when the temporary is destroyed.
    current = Fd(next);
  }
  return current;
}

struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The entry's bytes into the descriptor, or kept and returned without one. More than `limit`
// bytes fail with `overLimit`, before the byte past the limit is written.
std::string readEntry(zip_t* archive, zip_uint64_t index, std::uint64_t limit, int intoFd, const std::string& overLimit) {
  std::unique_ptr<zip_file_t, ZipFileCloser> entry(zip_fopen_index(archive, index, 0));
  if (!entry) throw unpackFailure(zip_strerror(archive));
  std::string kept;
  std::uint64_t total = 0;
  // Entries are read in 64 KiB chunks.
  char buffer[1 << 16];
  for (;;) {
    zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
    if (n < 0) throw unpackFailure(zip_file_strerror(entry.get()));
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    // Checked before the chunk is used, so no byte of a chunk that crosses the limit is written.
    if (total > limit) throw fail(overLimit);
    // Without a descriptor, the bytes are kept in memory; link targets are read this way.
    if (intoFd < 0) {
      kept.append(buffer, static_cast<size_t>(n));
      continue;
    }
    const char* p = buffer;
    size_t left = static_cast<size_t>(n);
    // Short writes are resumed and EINTR is retried.
    while (left > 0) {
      ssize_t w = ::write(intoFd, p, left);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) throw unpackFailure(std::strerror(errno));
      p += w;
      left -= static_cast<size_t>(w);
    }
  }
  return kept;
}

} // namespace

void unpackArchive(const std::filesystem::path& zipPath, const std::filesystem::path& into,
                   const PayloadManifest& manifest, const std::string& payloadRoot) {
  // Names are judged before libzip opens the archive: it would refuse duplicates with an error of its own.
  const std::vector<std::string> raw = rawCentralNames(zipPath);
  std::set<std::string> rawSeen;
  for (const auto& name : raw) {
    // libzip returns names as C strings, which would cut such a name short.
    if (name.find('\0') != std::string::npos) throw fail(kBadPathMessage);
    checkPathBounds(name);
    std::string joined;
    for (const auto& part : components(name)) joined += (joined.empty() ? "" : "/") + part;
    // Collisions are judged after normalising, so "a/b" and "a//b" are duplicates; a name that
    // normalises to nothing is refused.
    if (joined.empty() || !rawSeen.insert(joined).second) throw fail(kBadPathMessage);
  }

  int error = 0;
  // ZIP_CHECKCONS asks libzip for its own consistency checks on open.
  std::unique_ptr<zip_t, int (*)(zip_t*)> archive(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error),
                                                  zip_close);
  if (!archive) {
    zip_error_t detail;
    zip_error_init_with_code(&detail, error);
    const std::string text = zip_error_strerror(&detail);
    zip_error_fini(&detail);
    throw unpackFailure(text);
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  // The count must match the raw scan, so the names judged above are the entries walked here.
  if (count < 0 || static_cast<size_t>(count) != raw.size()) throw unpackFailure("Zentralverzeichnis unlesbar");

  Fd root(::open(into.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.fd < 0) throw unpackFailure(std::strerror(errno));

  std::set<std::string> seen;
  std::vector<std::pair<std::string, mode_t>> folderModes;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    stopIfInterrupted();
    const char* rawName = zip_get_name(archive.get(), i, ZIP_FL_ENC_RAW);
    if (!rawName) throw unpackFailure(zip_strerror(archive.get()));
    const std::string name = rawName;
    const std::vector<std::string> parts = components(name);
    if (parts.empty()) throw fail(kBadPathMessage);
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : "/") + part;
    // Normalised names are checked again for duplicates on libzip's side.
    if (!seen.insert(joined).second) throw fail(kBadPathMessage);

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // The return value is not checked; on failure both values stay 0, and the type then comes from
    // the name.
    zip_file_get_external_attributes(archive.get(), i, 0, &system, &attributes);
    // For Unix entries, the high 16 bits of the external attributes hold st_mode.
    mode_t mode = system == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
    mode_t type = mode & S_IFMT;
    // With no type stored, a trailing slash marks a folder and everything else is a regular file.
    if (type == 0) type = name.back() == '/' ? S_IFDIR : S_IFREG;
    // Only the permission bits are kept: no setuid, setgid or sticky bit comes from a payload.
    mode_t permissions = mode & 0777;
    // Zero permissions fall back to 0755 for folders and 0644 for files.
    if (permissions == 0) permissions = type == S_IFDIR ? 0755 : 0644;

    // Only what lies below the payload root is ever looked at or installed, and there items with
    // a skipped name are passed over: neither is written. Every other file and link must be
    // listed, a file with the manifest's size, before a byte of it is written.
    if (parts.front() != payloadRoot || (parts.size() == 1 && type != S_IFDIR)) continue;
    std::string relative;
    for (size_t k = 1; k < parts.size(); ++k) relative += (relative.empty() ? "" : "/") + parts[k];
    // Skipped names apply to files and links only; folders are always created.
    if (type != S_IFDIR && isSkippedName(parts.back())) continue;
    std::uint64_t limit = 0;
    if (type == S_IFREG) {
      const auto listed = manifest.files.find(relative);
      zip_stat_t st;
      zip_stat_init(&st);
      if (listed == manifest.files.end() || zip_stat_index(archive.get(), i, 0, &st) != 0 ||
          !(st.valid & ZIP_STAT_SIZE) || st.size != listed->second.size)
        throw fail(std::string(kCheckFailedMessage) + relative);
      // The declared size already matched above; the limit also caps the bytes actually inflated.
      limit = listed->second.size;
    } else if (type == S_IFLNK) {
      if (!manifest.symlinks.count(relative)) throw fail(kBadLinkMessage);
      // Link targets are read into memory, at most 4096 bytes.
      limit = 4096;
    }

    Fd parent = openParent(root.fd, parts);
    const char* last = parts.back().c_str();
    if (type == S_IFDIR) {
      // Created as 0700 so that it stays writable while it is filled; its own mode, with the owner
      // bits forced on, is set in the final pass.
      if (::mkdirat(parent.fd, last, 0700) != 0) {
        struct stat st {};
        // An existing real folder is accepted, for example one that openParent made for an earlier
        // entry; anything else in the way refuses the entry.
        if (errno != EEXIST || ::fstatat(parent.fd, last, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
          throw fail(kBadPathMessage);
      }
      // Recorded by normalised name, relative to the root; the final pass applies these modes in
      // reverse order of the entries.
      folderModes.emplace_back(joined, permissions | 0700);
    } else if (type == S_IFREG) {
      // O_EXCL and O_NOFOLLOW never overwrite an item or follow a link; the file stays 0600 until
      // its data is written.
      Fd out(::openat(parent.fd, last, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (out.fd < 0) {
        if (errno == EEXIST || errno == ELOOP) throw fail(kBadPathMessage);
        throw unpackFailure(std::strerror(errno));
      }
      readEntry(archive.get(), i, limit, out.fd, std::string(kCheckFailedMessage) + relative);
      // Permissions are set only after the data is fully written.
      if (::fchmod(out.fd, permissions) != 0) throw unpackFailure(std::strerror(errno));
    } else if (type == S_IFLNK) {
      const std::string target = readEntry(archive.get(), i, limit, -1, kBadPathMessage);
      // An empty target, or one holding a NUL, cannot be a valid link target.
      if (target.empty() || target.find('\0') != std::string::npos) throw fail(kBadPathMessage);
      if (::symlinkat(target.c_str(), parent.fd, last) != 0) {
        if (errno == EEXIST) throw fail(kBadPathMessage);
        throw unpackFailure(std::strerror(errno));
      }
    } else {
      // Any other type, such as a device or FIFO, is refused.
      throw fail(kBadPathMessage);
    }
  }
  // Folder modes last, once every entry is in place, so that no mode stops the filling.
  for (auto it = folderModes.rbegin(); it != folderModes.rend(); ++it)
    if (::fchmodat(root.fd, it->first.c_str(), it->second, 0) != 0) throw unpackFailure(std::strerror(errno));
}

} // namespace installer
