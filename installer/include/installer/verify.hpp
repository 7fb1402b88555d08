#pragma once
// Checks payload.zip against the product's digest, unpacks it into temp and walks the payload
// root against payload-manifest.json.
#include <cstddef>
#include <filesystem>
#include <string>

#include "installer/product.hpp"

namespace installer {

// `temp` is the run's fresh private folder, or it does not exist yet and is created with mode
// 0700; either way it is left to the caller. The manifest is read first: every archive entry is
// checked against it before it is written. Returns temp / payloadRoot.
std::filesystem::path verifyPayload(const Product& product, const std::filesystem::path& resource,
                                    const std::filesystem::path& temp);

// The check's messages; a failed file check is followed by the file's relative path.
inline constexpr const char* kBadPathMessage = "Ungültiger Paketpfad.";
inline constexpr const char* kBadLinkMessage = "Ungültige Dateiverknüpfung im Paket.";
inline constexpr const char* kCheckFailedMessage = "Die Paketprüfung ist fehlgeschlagen: ";

// Bounds for a path in the package, checked from the archive's names and the manifest before
// anything is written: a deeper or longer path could not be removed again by its name.
inline constexpr std::size_t kMaxPathDepth = 32;
inline constexpr std::size_t kMaxNameBytes = 255;
inline constexpr std::size_t kMaxPathBytes = 1024;
// Throws InstallError for a path beyond them, naming the path's beginning.
void checkPathBounds(const std::string& path);

// Items that the check passes over by their name.
bool isSkippedName(const std::string& name);

} // namespace installer
