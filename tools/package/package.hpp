#pragma once
// Makes an installer package: payload.zip (top folder = payloadRoot, links kept as links, Unix
// modes kept), payload-manifest.json and product.json.
#include <filesystem>
#include <vector>

#include "installer/product.hpp"

namespace orbiterra_package {

namespace fs = std::filesystem;

// Puts each item (a file, folder or link) directly into the payload root and writes the three
// files into `resources`. `base` gives every product field but the digest; returns the full product.
installer::Product writePayload(const installer::Product& base, const std::vector<fs::path>& items,
                                const fs::path& resources);

// The complete layout: `installer` beside its Resources/ folder.
installer::Product writePackage(const installer::Product& base, const std::vector<fs::path>& items,
                                const fs::path& installerExecutable, const fs::path& out);

} // namespace orbiterra_package
