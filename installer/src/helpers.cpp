/*
 * Gathers small helpers: path checks and normalising, JSON reading with a nesting limit and
 * writing, a SHA-256 of a regular file, random UUIDs, and a UTF-8 check. exists and makeDir go
 * through fm(), so the active FileOps is used.
 */
#include "installer/helpers.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <vector>

#include "installer/file_ops.hpp"
#include "installer/interrupt.hpp"

namespace installer {

bool exists(const fs::path& path) { return fm().attributes(path).has_value(); }

void makeDir(const fs::path& path, bool privateMode) {
  fm().createDirectories(path);
  // Only the last folder gets 0700. Parents created on the way keep the mode createDirectories
  // gave them.
  if (privateMode) fm().setPermissions(path, 0700);
}

std::string standardisedPath(const fs::path& path) {
  fs::path full = path;
  if (full.is_relative()) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (!ec) full = cwd / full;
  }
  // "a/./b/" with working folder /srv gives "/srv/a/b", and the loop keeps a lone "/". If the
  // working folder cannot be read, the path stays relative.
  std::string text = full.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string canonicalPath(const fs::path& path) {
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string text(real);
    ::free(real);
    return text;
  }
  // realpath fails for a path that does not exist yet, and then only the lexical form comes back,
  // with links unresolved.
  return standardisedPath(path);
}

bool safeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  // The <= lets the last segment be checked even after a trailing slash: "a/.." is refused at its
  // end, "a/b/" ends on an empty segment and passes, and "..a" passes as a plain name.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

JsonTooDeep::JsonTooDeep()
    : InstallError("Die JSON-Daten sind zu tief verschachtelt (höchstens " + std::to_string(kMaxJsonDepth) +
                   " Ebenen).") {}

nlohmann::json parseJson(std::string_view bytes) {
  // The callback sees each container before it is opened, with the number of containers around it.
  const auto limitDepth = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    // The outermost container is seen at depth 0, so a limit of 2 lets two nested levels through
    // and throws at the third.
    if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth)
      throw JsonTooDeep();
    return true;
  };
  return nlohmann::json::parse(bytes, limitDepth);
}

std::string jsonData(const nlohmann::json& value) {
  // nlohmann keeps object members in a std::map (sorted by key) and never escapes "/".
  return value.dump(2);
}

std::string sha256(const fs::path& path) {
  const int fd = openRegularFile(path);
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // closer is declared after ctx, so the descriptor is closed on every exit, this throw included.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 nicht verfügbar");
  std::vector<unsigned char> piece(1 << 20);
  for (;;) {
    // Checked once per 1 MiB piece, so a large file can be stopped part way.
    stopIfInterrupted();
    ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fs::filesystem_error("cannot read file", path, std::error_code(errno, std::generic_category()));
    }
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), piece.data(), static_cast<size_t>(n));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &length);
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

std::string newUuid() {
  unsigned char bytes[16];
  size_t filled = 0;
  // getrandom may fill fewer bytes than asked, so the loop continues from where it stopped.
  while (filled < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<size_t>(n);
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += hex[bytes[i] >> 4];
    text += hex[bytes[i] & 15];
  }
  return text;
}

bool isValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    unsigned int code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // A lead byte whose continuation bytes would run past the end makes the text invalid.
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation adds six bits: E0 80 80 builds 0, overlong below 0x800, and ED A0 80
      // builds 0xD800, a surrogate, so both fail the check after the loop.
      code = (code << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are no valid UTF-8.
    if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

std::string lastComponent(std::string_view path) {
  // "a/b" gives "b", "a/b/" gives "", and a path without a slash comes back whole.
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace installer
