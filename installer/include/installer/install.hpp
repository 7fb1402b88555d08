#pragma once
// The one operation that changes the user's system, and the small operations both products use.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "installer/command.hpp"
#include "installer/product.hpp"

namespace installer {

namespace fs = std::filesystem;

class Transaction;

// What an installation reads from outside its arguments.
struct InstallSettings {
  std::string environmentSearchPath;                // the installer's own OFX_PLUGIN_PATH ("" when unset)
  fs::path systemPluginFolder = "/usr/OFX/Plugins"; // a copy there blocks the per-user installation
  CommandRunner* runner = nullptr;                  // runs systemctl; never used in test mode
  std::vector<std::string>* notes = nullptr;        // remarks for the user beside the result
  std::function<void(const fs::path&)> noteStaging; // told each staging item before it is made
};

// Installs the verified payload; returns the summary, also written as INSTALLATION.json.
nlohmann::json install(const Product& product, const fs::path& payload, const fs::path& temp, const fs::path& home,
                       bool testing, const InstallSettings& settings);

// Appends the non-empty ":"-separated pieces of text that are not yet in the list.
void addEntries(std::vector<std::string>& list, std::string_view text);
// Writes atomically, then gives the file the mode.
fs::path writeTemp(std::string_view data, const fs::path& url, mode_t mode = 0600);
// "~" and a leading "~/" stand for the home folder in use.
std::string expand(const std::string& text, const fs::path& home);
// In test mode nothing is written outside the test folder: throws InstallError when the path,
// as the file system resolves its existing part, lies elsewhere or goes on with "..".
void checkInsideTestHome(const fs::path& path, const fs::path& home);
// Whether the nearest existing item at or above the path is writable for this process.
bool writableAncestor(const fs::path& url);
// yyyyMMdd-HHmmss-SSS-XXXXXX (local time, milliseconds, six characters of a new UUID).
std::string timestamp();

// Folders below the home folder in use.
fs::path applicationSupport(const fs::path& home);
fs::path agentFilePath(const fs::path& home);

// The other product's steps inside the frame of `install`.
void installHuevane(Transaction& transaction, nlohmann::json& summary, const fs::path& payload, const fs::path& temp,
                    const fs::path& home, bool testing);

} // namespace installer
