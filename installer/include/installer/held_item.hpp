#pragma once
// An item held open. While it is held its inode cannot be freed and given to another item, so
// the same device and inode at a path prove that the path holds this very item, also after
// someone else moved or removed it meanwhile.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace installer {

namespace fs = std::filesystem;

// Which item a path holds: its device and inode, which a rename keeps.
struct ItemIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const ItemIdentity&) const = default;
};
// None when nothing is at the path (a final link is not followed).
std::optional<ItemIdentity> identityOf(const fs::path& path);

class HeldItem {
public:
  // The item at the path, a final link as the link itself; none when nothing can be held there.
  static std::optional<HeldItem> at(const fs::path& path);
  // Like at, but throws the file system's error when nothing can be held.
  static HeldItem required(const fs::path& path);

  // Whether the path holds this item now.
  bool isAt(const fs::path& path) const;
  const ItemIdentity& identity() const { return identity_; }

private:
  struct Open;
  HeldItem(std::shared_ptr<const Open> open, ItemIdentity identity);
  std::shared_ptr<const Open> open_;
  ItemIdentity identity_;
};

} // namespace installer
