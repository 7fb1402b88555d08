// The colour-grading script: runtime folder, script in the host's Color scripts and its settings.
#include "installer/error.hpp"
#include "installer/file_ops.hpp"
#include "installer/helpers.hpp"
#include "installer/install.hpp"
#include "installer/transaction.hpp"
#include "installer/verify.hpp"

namespace installer {
namespace {

using nlohmann::json;

// Keys the installer adds only when the user's settings lack them.
const std::pair<const char*, json> kDefaults[] = {
    {"use_ai", true},     {"ai_backend", "api"}, {"ai_provider", "deepseek"}, {"use_vision", true},
    {"node_index", 1},    {"strength", 0.65},    {"method", "banded"},        {"mode", "color"},
};

json readSettings(const fs::path& path) {
  const char* unreadable =
      "Die vorhandenen Huevane-Einstellungen sind unlesbar. Sie wurden nicht verändert. Bitte die JSON-Datei zuerst "
      "reparieren.";
  if (!installer::exists(path)) return json::object();
  json settings;
  try {
    settings = parseJson(fm().readFile(path, kSmallFileBytes));
  } catch (const JsonTooDeep&) {
    throw fail("Die vorhandenen Huevane-Einstellungen sind zu tief verschachtelt (höchstens " +
               std::to_string(kMaxJsonDepth) + " Ebenen): " + path.string() +
               ". Sie wurden nicht verändert.");
  } catch (const InstallError&) {
    throw; // no regular file, or too large: said as such
  } catch (...) {
    throw fail(unreadable);
  }
  if (!settings.is_object()) throw fail(unreadable);
  return settings;
}

} // namespace

void installHuevane(Transaction& transaction, json& summary, const fs::path& payload, const fs::path& temp,
                    const fs::path& home, bool testing) {
  // The script is also installed on its own, away from its folder: a link there would point elsewhere.
  const fs::path scriptSource = payload / "Runtime" / "resolve" / "Huevane_DeepSeek.py";
  const auto scriptAttributes = fm().attributes(scriptSource);
  if (scriptAttributes && S_ISLNK(scriptAttributes->st_mode)) throw fail(kBadLinkMessage);

  const fs::path runtime = applicationSupport(home) / "Huevane" / "Runtime-1.2.0b1";
  const fs::path settingsFile = home / ".huevane_deepseek.json";
  json settings = readSettings(settingsFile);

  fs::path lutFolder = applicationSupport(home) / "Huevane" / "LUT";
  const auto stored = settings.find("lut_dir");
  if (stored != settings.end() && stored->is_string() && !stored->get<std::string>().empty()) {
    const std::string expanded = expand(stored->get<std::string>(), home);
    if (expanded.empty() || expanded.front() != '/')
      throw fail("Der vorhandene LUT-Ordner ist kein absoluter Pfad. Einstellungen wurden nicht verändert.");
    lutFolder = expanded;
  }
  if (!writableAncestor(lutFolder))
    throw fail("Der vorhandene LUT-Ordner ist nicht schreibbar. Bitte die Ordnerrechte prüfen oder einen eigenen "
               "LUT-Ordner in Huevane einrichten. Bestehende Einstellungen bleiben erhalten.");

  // The host's per-user Color scripts on Linux.
  const fs::path script =
      home / ".local" / "share" / "DaVinciResolve" / "Fusion" / "Scripts" / "Color" / "Huevane_DeepSeek.py";

  if (testing)
    for (const fs::path& written : {runtime, script, settingsFile, lutFolder}) checkInsideTestHome(written, home);

  settings["engine_dir"] = runtime.string();
  settings["python"] = (runtime / "runtime" / "huevane-engine").string();
  settings["lut_dir"] = lutFolder.string();
  for (const auto& [key, value] : kDefaults)
    if (!settings.contains(key)) settings[key] = value;

  const fs::path staged = writeTemp(jsonData(settings), temp / "new-config.json", 0600);
  // Not part of the transaction: a LUT folder made here stays after a rollback.
  fm().createDirectories(lutFolder);

  transaction.replace(payload / "Runtime", runtime, "Runtime-1.2.0b1");
  transaction.replace(scriptSource, script, "Huevane_DeepSeek.py");
  transaction.replace(staged, settingsFile, "huevane-config.json", 0600);

  summary["runtime"] = runtime.string();
  summary["script"] = script.string();
  summary["lutDirectory"] = lutFolder.string();
  summary["lutFolderRegistrationMayBeRequired"] = true;
}

} // namespace installer
