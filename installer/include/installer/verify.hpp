#pragma once
// Checks payload.zip against the product's digest, unpacks it into temp and walks the payload
// root against payload-manifest.json.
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

// Items that the check passes over by their name.
bool isSkippedName(const std::string& name);

} // namespace installer
