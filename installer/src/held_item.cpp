/*
 * Holds a file system item open through an O_PATH descriptor and keeps its device and inode, so
 * later code can check whether the same item is still at a path. Copies of a HeldItem share one
 * descriptor through a shared_ptr, and Open closes it when the last copy is destroyed.
 */
#include "installer/held_item.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "installer/file_ops.hpp"

namespace installer {

std::optional<ItemIdentity> identityOf(const fs::path& path) {
  const auto attributes = fm().attributes(path);
  if (!attributes) return std::nullopt;
  return ItemIdentity{attributes->st_dev, attributes->st_ino};
}

struct HeldItem::Open {
  int fd;
  ~Open() { ::close(fd); }
};

HeldItem::HeldItem(std::shared_ptr<const Open> open, ItemIdentity identity)
    : open_(std::move(open)), identity_(identity) {}

std::optional<HeldItem> HeldItem::at(const fs::path& path) {
  // O_PATH opens any kind of item, a link too, without reading it or waiting on a FIFO.
  const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // errno is saved across close so that required can report why fstat failed.
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return std::nullopt;
  }
  std::shared_ptr<const Open> open(new Open{fd});
  return HeldItem(std::move(open), ItemIdentity{st.st_dev, st.st_ino});
}

HeldItem HeldItem::required(const fs::path& path) {
  auto held = at(path);
  if (!held) throw fs::filesystem_error("cannot read attributes", path, std::error_code(errno, std::generic_category()));
  return *held;
}

// The identity comes from lstat, so a link put at the path counts as a different item.
bool HeldItem::isAt(const fs::path& path) const { return identityOf(path) == identity_; }

} // namespace installer
