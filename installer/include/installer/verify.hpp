#pragma once
// Checks payload.zip against the product's digest, unpacks it into temp and walks the payload
// root against payload-manifest.json.
#include <filesystem>

#include "installer/product.hpp"

namespace installer {

// `temp` must not exist yet; it is created with mode 0700 and left to the caller.
// Returns temp / payloadRoot.
std::filesystem::path verifyPayload(const Product& product, const std::filesystem::path& resource,
                                    const std::filesystem::path& temp);

// Items that the check passes over by their name.
bool isSkippedName(const std::string& name);

} // namespace installer
