#pragma once
// Unpacks payload.zip in process. Entries that could land outside the target folder are refused:
// absolute names, "..", NUL bytes in a name, duplicate names, and any entry written through a
// link that an earlier entry made. Unix modes are kept without setuid, setgid and sticky bits.
#include <filesystem>

namespace installer {

// `into` must exist. Throws InstallError ("Ungültiger Paketpfad." for a refused entry).
void unpackArchive(const std::filesystem::path& zipPath, const std::filesystem::path& into);

} // namespace installer
