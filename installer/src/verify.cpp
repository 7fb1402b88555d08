#include "installer/verify.hpp"

#include <set>
#include <system_error>
#include <vector>

#include "installer/error.hpp"
#include "installer/file_ops.hpp"
#include "installer/helpers.hpp"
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

// Where a link points. A link whose target cannot be resolved (dangling, or through a missing
// folder) is judged by its target text, taken lexically from the link's own folder: its own path
// would always look contained.
std::string linkDestination(const fs::path& link, const std::string& parent, const std::string& target) {
  std::error_code ec;
  const fs::path resolved = fs::canonical(link, ec);
  if (!ec) return resolved.string();
  const fs::path text(target);
  return standardisedPath(text.is_absolute() ? text : fs::path(parent) / text);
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

bool isSkippedName(const std::string& name) { return name == ".DS_Store" || name.rfind("._", 0) == 0; }

fs::path verifyPayload(const Product& product, const fs::path& resource, const fs::path& temp) {
  if (sha256(resource / "payload.zip") != product.payloadSHA256)
    throw fail("Das Installationspaket ist beschädigt. Bitte erneut vollständig entpacken.");
  // A fresh folder of our own: the run made it just before, or it is made here; an item already
  // at this name is never reused.
  if (!fm().attributes(temp)) fm().createDirectory(temp, 0700);
  // The manifest comes first, so that nothing it does not list is ever written.
  const PayloadManifest manifest = decodeManifest(fm().readFile(resource / "payload-manifest.json", kManifestBytes));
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
      const std::string ownRoot = rootPrefix + relative.substr(0, slash) + "/";
      if (!startsWith(linkDestination(item, parent, target), ownRoot)) throw fail(kBadLinkMessage);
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
