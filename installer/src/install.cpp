#include "installer/install.hpp"

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "installer/error.hpp"
#include "installer/failure_text.hpp"
#include "installer/file_ops.hpp"
#include "installer/helpers.hpp"
#include "installer/interrupt.hpp"
#include "installer/run_folder.hpp"
#include "installer/session.hpp"
#include "installer/transaction.hpp"

namespace installer {
namespace {

const std::string kBundleName = "Orbiterra.ofx.bundle";
// An agent file changed by someone else while it is replaced is read anew this many times at most.
constexpr int kAgentTries = 8;

std::string joined(const std::vector<std::string>& list) {
  std::string text;
  for (const auto& entry : list) text += (text.empty() ? "" : ":") + entry;
  return text;
}

// The plug-in branch. `sessionChanged` turns true just before the running session is changed,
// from then on a failure sets the session back.
struct PluginInstall {
  const InstallSettings& settings;
  const fs::path& payload;
  const fs::path& temp;
  const fs::path& home;
  bool testing;
  std::optional<SessionEnvironment> session;
  bool sessionAvailable = false;
  bool sessionChanged = false;
  std::string previous;

  // The search path and the agent file's text made from the agent file as read (none: no file).
  struct Agent {
    std::string searchPath, text;
  };

  // The agent file as it is now; none when nothing is there. One that cannot be read (a FIFO, a
  // device, an oversized file, no permission) fails.
  std::optional<std::string> readAgent(const fs::path& agentFile) {
    if (!installer::exists(agentFile)) return std::nullopt;
    return fm().readFile(agentFile, kSmallFileBytes);
  }

  // A former agent's entries are all carried over, and its other lines kept. One whose value
  // cannot be taken over whole fails: replacing it would lose it.
  Agent agentFrom(const std::optional<std::string>& read, std::vector<std::string> list, const fs::path& destination,
                  const fs::path& agentFile) {
    FormerAgent former;
    if (read) {
      former = readFormerAgent(*read, home.string(), agentFile.string());
      for (const auto& value : former.values) addEntries(list, value);
    }
    if (!testing) {
      const std::string ours = canonicalPath(destination);
      for (const auto& entry : list) {
        const fs::path candidate = fs::path(expand(entry, home)) / kBundleName;
        if (fm().attributes(candidate) && canonicalPath(candidate) != ours)
          throw fail("Ein anderer OFX-Suchordner enthält bereits Orbiterra. Bitte nur eine aktive Orbiterra-Kopie "
                     "behalten und die bisherige Installation sichern.");
      }
    }
    addEntries(list, destination.parent_path().string());
    const std::string searchPath = joined(list);
    return {searchPath, agentFileText(searchPath, former)};
  }

  void run(Transaction& transaction, nlohmann::json& summary) {
    std::vector<std::string> list;
    const fs::path pluginFolder = home / "OFX";
    const fs::path destination = pluginFolder / kBundleName;
    const fs::path agentFile = agentFilePath(home);

    if (!testing) {
      session.emplace(*settings.runner);
      sessionAvailable = session->read(&previous);
      addEntries(list, previous);
      addEntries(list, settings.environmentSearchPath);
      if (installer::exists(settings.systemPluginFolder / kBundleName))
        throw fail("Es gibt bereits eine Orbiterra-Kopie unter " + settings.systemPluginFolder.string() +
                   ". Dieser Benutzer-Installer legt keine zweite aktive Kopie daneben an. Bitte die bestehende "
                   "Installation zuerst sichern und ihre Verwendung klären.");
    }
    // Read before anything is replaced, so that an agent file the run cannot take over stops it
    // first.
    std::optional<std::string> read = readAgent(agentFile);
    Agent agent = agentFrom(read, list, destination, agentFile);
    if (testing) {
      checkInsideTestHome(destination, home);
      checkInsideTestHome(agentFile, home);
    }

    transaction.replace(payload / kBundleName, destination, kBundleName);
    // The agent file takes its place only while it holds what it was made from: an edit meanwhile
    // (a line added while the bundle was copied) is read again and kept.
    for (int tries = 1;; ++tries) {
      const fs::path staged = writeTemp(agent.text, temp / "new-agent.conf", 0644);
      try {
        transaction.replace(staged, agentFile, agentFile.filename().string(), 0644,
                            Transaction::TextEdit{read, agent.text});
        break;
      } catch (const Transaction::DestinationChanged&) {
        if (tries == kAgentTries)
          throw fail("Die Datei " + agentFile.string() + " wurde während der Installation immer wieder von einem "
                     "anderen Programm geändert. Öffne den Installer erneut, sobald kein anderes Programm sie mehr ändert.");
      }
      read = readAgent(agentFile);
      agent = agentFrom(read, list, destination, agentFile);
    }
    const std::string& searchPath = agent.searchPath;

    if (!testing) {
      if (sessionAvailable) {
        sessionChanged = true;
        session->set(searchPath, true);
      } else if (settings.notes) {
        settings.notes->push_back("Hinweis: Kein systemd-Benutzerdienst erreichbar. Die Sitzung wurde nicht geändert; "
                                  "OFX_PLUGIN_PATH gilt nach der nächsten Anmeldung.");
      }
    }
    summary["plugin"] = destination.string();
    summary["launchAgent"] = agentFile.string();
    summary["existingSearchPathsPreserved"] = true;
  }

  // Sets the session back to what it held; every failure here is ignored.
  void restoreSession() noexcept {
    if (!sessionChanged) return;
    try {
      if (!previous.empty()) session->set(previous, false);
      else session->unset(false);
    } catch (...) {
    }
  }
};

// A path below an item the run removes (its temporary folder, a staging item, the backup folder
// once the rollback has removed it) is gone when the message is shown: the message names the
// nearest folder above it that is still there instead, followed by "…".
fs::path shownPath(const fs::path& path, const fs::path& temp, const fs::path& backupFolder) {
  fs::path above;
  for (const auto& part : path) {
    const fs::path next = above / part;
    if (part.string().rfind(kStagingPrefix, 0) == 0 || next == temp ||
        (next == backupFolder && !installer::exists(backupFolder))) {
      while (!installer::exists(above) && above.has_relative_path()) above = above.parent_path();
      return above / "…";
    }
    above = next;
  }
  return path;
}

// Rethrows the error; one of the file system names only paths that are there when it is shown.
[[noreturn]] void rethrowNamingShownPaths(const std::exception_ptr& error, const fs::path& temp,
                                          const fs::path& backupFolder) {
  try {
    std::rethrow_exception(error);
  } catch (const fs::filesystem_error& failure) {
    throw withPaths(failure, [&](const fs::path& path) { return shownPath(path, temp, backupFolder); });
  }
}

} // namespace

fs::path applicationSupport(const fs::path& home) { return home / "Library" / "Application Support"; }

fs::path agentFilePath(const fs::path& home) {
  return home / ".config" / "environment.d" / (std::string(kAgentLabel) + ".conf");
}

nlohmann::json install(const Product& product, const fs::path& payload, const fs::path& temp, const fs::path& home,
                       bool testing, const InstallSettings& settings) {
  checkProductName(product);
  const fs::path backupFolder = applicationSupport(home) / product.name / "Installer-Backups" / timestamp();
  if (testing) checkInsideTestHome(backupFolder, home);
  Transaction transaction(backupFolder, settings.noteStaging);

  nlohmann::json summary = {{"product", product.name},
                            {"version", product.version},
                            {"testHome", testing},
                            {"backupDirectory", backupFolder.string()}};
  PluginInstall plugin{settings, payload, temp, home, testing, std::nullopt};
  try {
    if (product.id == "orbiterra") plugin.run(transaction, summary);
    else if (product.id == "huevane") installHuevane(transaction, summary, payload, temp, home, testing);
    else throw fail("Unbekanntes Produkt.");
    stopIfInterrupted();
    fm().writeFileAtomically(backupFolder / "INSTALLATION.json", jsonData(summary), defaultFileMode());
    // The last moment a signal still takes the installation back; after it the run is complete.
    stopIfInterrupted();
    return summary;
  } catch (...) {
    // Taken back whole, the run leaves neither its backup folder nor the folders it made.
    const std::vector<std::string> unrestored = transaction.rollback();
    plugin.restoreSession();
    const std::vector<std::string>& others = transaction.leftToOthers();
    if (!unrestored.empty() || !others.empty()) {
      std::string message = "Installation abgebrochen. ";
      for (const auto& destination : others)
        message += "Unter " + destination + " hat während der Installation ein anderes Programm etwas abgelegt "
                   "oder geändert; das bleibt so, wie es ist. ";
      if (unrestored.empty()) throw fail(message + "Alles andere ist wieder wie vor der Installation.");
      throw fail(message + "Einige Dateien konnten nicht automatisch wiederhergestellt werden. Die Sicherung liegt "
                           "hier: " + backupFolder.string());
    }
    rethrowNamingShownPaths(std::current_exception(), temp, backupFolder);
  }
}

void addEntries(std::vector<std::string>& list, std::string_view text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(':', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string piece(text.substr(start, end - start));
    if (!piece.empty() && std::find(list.begin(), list.end(), piece) == list.end()) list.push_back(piece);
    start = end + 1;
  }
}

fs::path writeTemp(std::string_view data, const fs::path& url, mode_t mode) {
  fm().writeFileAtomically(url, data, mode);
  fm().setPermissions(url, mode);
  return url;
}

std::string expand(const std::string& text, const fs::path& home) {
  if (text == "~") return home.string();
  if (text.rfind("~/", 0) != 0) return text;
  // Joined as it stands, an absolute rest ("~//x") would replace home, so its leading slashes go.
  std::string rest = text.substr(2);
  rest.erase(0, rest.find_first_not_of('/'));
  return rest.empty() ? home.string() : (home / rest).string();
}

void checkInsideTestHome(const fs::path& path, const fs::path& home) {
  const std::string root = canonicalPath(home);
  fs::path existing = path;
  bool climbs = false;
  for (const auto& part : path) climbs = climbs || part == "..";
  while (!climbs && !fm().attributes(existing) && existing.has_relative_path()) existing = existing.parent_path();
  const std::string resolved = canonicalPath(existing);
  if (climbs || !path.is_absolute() || (resolved != root && resolved.rfind(root + "/", 0) != 0))
    throw fail("Im Testmodus schreibt der Installer nur in den Testordner " + home.string() + ", aber " +
               path.string() + " liegt außerhalb. Es wurden keine Dateien installiert.");
}

bool writableAncestor(const fs::path& url) {
  fs::path current = url;
  while (!fm().attributes(current) && current != current.root_path() && current.has_parent_path())
    current = current.parent_path();
  return ::access(current.c_str(), W_OK) == 0;
}

std::string timestamp() {
  timeval now {};
  ::gettimeofday(&now, nullptr);
  std::tm local {};
  ::localtime_r(&now.tv_sec, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000));
  return std::string(text) + "-" + newUuid().substr(0, 6);
}

} // namespace installer
