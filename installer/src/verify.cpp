#include "installer/verify.hpp"

#include <deque>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "installer/error.hpp"
#include "installer/file_ops.hpp"
#include "installer/helpers.hpp"
#include "installer/interrupt.hpp"
#include "installer/shown_text.hpp"
#include "installer/unpack.hpp"

namespace installer {
namespace {

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

std::string readLink(const fs::path& path) {
  std::error_code ec;
  fs::path target = fs::read_symlink(path, ec);
  if (ec) throw fs::filesystem_error("cannot read symlink", path, ec);
  return target.string();
}

std::vector<std::string> pathParts(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Whether a link lying in `folder` (the folders from the item's root down to the link) leads to
// something strictly inside the item, judged as the file system will resolve it once the item is
// installed: name by name, every link met on the way followed (folder links too), ".." taken
// from the folder actually reached. Refused: leaving the item, an absolute target on the way,
// more than 40 links (the system's own limit), and ".." below a name that does not exist yet,
// whose meaning depends on what is made there later.
bool leadsInsideItem(const fs::path& itemRoot, std::vector<std::string> folder, const std::string& target) {
  std::deque<std::string> rest;
  for (auto& part : pathParts(target)) rest.push_back(std::move(part));
  int linksFollowed = 0;
  bool pastTheTree = false; // a missing name or a file was passed
  while (!rest.empty()) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (pastTheTree || folder.empty()) return false;
      folder.pop_back();
      continue;
    }
    if (!pastTheTree) {
      fs::path at = itemRoot;
      for (const auto& part : folder) at /= part;
      const auto st = fm().attributes(at / name);
      if (st && S_ISLNK(st->st_mode)) {
        const std::string next = readLink(at / name);
        if (++linksFollowed > 40 || next.empty() || next.front() == '/') return false;
        // The link's target counts from the folder the link lies in: the current one.
        const auto parts = pathParts(next);
        rest.insert(rest.begin(), parts.begin(), parts.end());
        continue;
      }
      if (!st || !S_ISDIR(st->st_mode)) pastTheTree = true;
    }
    folder.push_back(name);
  }
  return !folder.empty();
}

void removeSkippedItems(const fs::path& root) {
  std::vector<fs::path> doomed;
  std::error_code ec;
  fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    const auto st = fm().attributes(walk->path());
    if (st && !S_ISDIR(st->st_mode) && isSkippedName(walk->path().filename().string())) doomed.push_back(walk->path());
  }
  for (const auto& path : doomed) fm().removeItem(path);
}

} // namespace

void checkPathBounds(const std::string& path) {
  std::size_t depth = 0, start = 0;
  bool fits = path.size() <= kMaxPathBytes;
  while (fits && start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end - start > kMaxNameBytes || (end > start && ++depth > kMaxPathDepth)) fits = false;
    start = end + 1;
  }
  if (!fits)
    throw fail("Das Installationspaket enthält einen zu langen oder zu tief verschachtelten Pfad (höchstens " +
               std::to_string(kMaxPathDepth) + " Ebenen, " + std::to_string(kMaxNameBytes) + " Bytes je Name, " +
               std::to_string(kMaxPathBytes) + " Bytes insgesamt): " + shownText(path, false, 80) +
               ". Es wurden keine Dateien installiert.");
}

bool isSkippedName(const std::string& name) { return name == ".DS_Store" || name.rfind("._", 0) == 0; }

fs::path verifyPayload(const Product& product, const fs::path& resource, const fs::path& temp) {
  if (sha256(resource / "payload.zip") != product.payloadSHA256)
    throw fail("Das Installationspaket ist beschädigt. Bitte erneut vollständig entpacken.");
  // A fresh folder of our own: the run made it just before, or it is made here; an item already
  // at this name is never reused.
  if (!fm().attributes(temp)) fm().createDirectory(temp, 0700);
  // The manifest comes first, so that nothing it does not list is ever written.
  const PayloadManifest manifest = decodeManifest(fm().readFile(resource / "payload-manifest.json", kManifestBytes));
  for (const auto& entry : manifest.files) checkPathBounds(entry.first);
  for (const auto& entry : manifest.symlinks) checkPathBounds(entry.first);
  // The payload root is one folder of the archive itself, never a link or a path elsewhere.
  const std::string& rootName = product.payloadRoot;
  if (rootName.empty() || rootName == "." || rootName == ".." || rootName.find('/') != std::string::npos)
    throw fail(kBadPathMessage);
  unpackArchive(resource / "payload.zip", temp, manifest, rootName);

  const fs::path root = temp / rootName;
  const auto rootAttributes = fm().attributes(root);
  if (!rootAttributes || !S_ISDIR(rootAttributes->st_mode)) throw fail("Paketinhalt fehlt.");
  const std::string rootPrefix = canonicalPath(root) + "/";

  std::set<std::string> filesMet, linksMet;
  std::error_code ec;
  fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, ec);
  if (ec) throw fail("Paketinhalt fehlt.");
  for (; walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    if (ec) break;
    stopIfInterrupted();
    const fs::path item = walk->path();
    const std::string name = item.filename().string();
    const std::string parent = canonicalPath(item.parent_path());
    const std::string full = parent + "/" + name;
    if (!startsWith(full, rootPrefix)) throw fail(kBadPathMessage);
    const std::string relative = full.substr(rootPrefix.size());
    if (isSkippedName(name)) continue;
    if (!safeRelative(relative)) throw fail(kBadPathMessage);
    const auto st = fm().attributes(item);
    if (!st) throw fs::filesystem_error("cannot read attributes", item, std::error_code(errno, std::generic_category()));

    if (S_ISLNK(st->st_mode)) {
      const auto listed = manifest.symlinks.find(relative);
      if (listed == manifest.symlinks.end()) throw fail(kBadLinkMessage);
      const std::string target = readLink(item);
      if (target != listed->second) throw fail(kBadLinkMessage);
      // Judged as installed: each item directly below the root is copied elsewhere on its own, so
      // a link must stay inside the item it lies in. A link directly in the root would be an item
      // of its own, and an absolute target never follows the item.
      const size_t slash = relative.find('/');
      if (slash == std::string::npos || target.empty() || target.front() == '/') throw fail(kBadLinkMessage);
      std::vector<std::string> folder = pathParts(relative);
      const fs::path itemRoot = fs::path(rootPrefix) / folder.front();
      folder.erase(folder.begin());
      folder.pop_back();
      if (!leadsInsideItem(itemRoot, folder, target)) throw fail(kBadLinkMessage);
      linksMet.insert(relative);
    } else if (S_ISREG(st->st_mode)) {
      const auto listed = manifest.files.find(relative);
      if (listed == manifest.files.end()) throw fail(std::string(kCheckFailedMessage) + relative);
      if (static_cast<std::uint64_t>(st->st_size) != listed->second.size) throw fail(std::string(kCheckFailedMessage) + relative);
      if (sha256(item) != listed->second.sha256) throw fail(std::string(kCheckFailedMessage) + relative);
      filesMet.insert(relative);
    }
  }

  std::set<std::string> filesListed, linksListed;
  for (const auto& entry : manifest.files) filesListed.insert(entry.first);
  for (const auto& entry : manifest.symlinks) linksListed.insert(entry.first);
  if (filesMet != filesListed || linksMet != linksListed) throw fail("Das Paket ist unvollständig.");

  // The check passed these over, so they must not be installed either.
  removeSkippedItems(root);
  return root;
}

} // namespace installer
