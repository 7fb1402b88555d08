#pragma once
// Unpacks payload.zip in process. Entries that could land outside the target folder are refused:
// absolute names, "..", NUL bytes in a name, duplicate names, and any entry written through a
// link that an earlier entry made. Unix modes are kept without setuid, setgid and sticky bits.
//
// Only entries below the payload root folder are written. There, a file must be listed in the
// manifest with the size the archive declares for it, and no more bytes than that are written; a
// link must be listed; files and links with a skipped name are left out.
#include <filesystem>
#include <string>

#include "installer/product.hpp"

namespace installer {

// `into` must exist. Throws InstallError: "Ungültiger Paketpfad." for a refused entry, the
// check's message with the relative path for a file not listed or of another size, the link
// message for a link not listed.
void unpackArchive(const std::filesystem::path& zipPath, const std::filesystem::path& into,
                   const PayloadManifest& manifest, const std::string& payloadRoot);

} // namespace installer
