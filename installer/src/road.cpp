/*
 * Drives one installer run from its arguments to the final message. It reads the product
 * description, picks interactive, verify-only or test-home mode, checks the home folder, asks the
 * user, locks the home, clears leftovers of earlier runs, verifies the payload in a fresh run
 * folder and then calls install. runInstaller turns any exception into one escaped message.
 * TerminalPrompter asks on a terminal device, hostIsRunning scans /proc, and the last three
 * functions find the resource, home and temporary folders.
 */
#include "installer/road.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <system_error>

#include "installer/error.hpp"
#include "installer/failure_text.hpp"
#include "installer/file_ops.hpp"
#include "installer/helpers.hpp"
#include "installer/home_lock.hpp"
#include "installer/interrupt.hpp"
#include "installer/run_folder.hpp"
#include "installer/shown_text.hpp"
#include "installer/verify.hpp"

namespace installer {
namespace {

std::string lowered(std::string text) {
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

enum class Mode { interactive, verify, testing };

// Runs a step that reads one of the package's JSON files; its decoding errors name the file.
template <typename Step>
auto readingJson(const fs::path& file, Step step) {
  // Both kinds of decoding failure become a fail message naming the file; any other exception,
  // such as an unreadable file, passes through unchanged.
  try {
    return step();
  } catch (const nlohmann::json::exception& error) {
    throw fail("Die Datei " + file.string() + " ist ungültig. " + failureText(error));
  } catch (const JsonTooDeep& error) {
    throw fail("Die Datei " + file.string() + " ist ungültig. " + error.message());
  }
}

int runRoad(const std::vector<std::string>& args, RunContext& context) {
  const fs::path productFile = context.resource / "product.json";
  const Product product =
      readingJson(productFile, [&] { return decodeProduct(fm().readFile(productFile, kSmallFileBytes)); });
  // Before any mode: a name that is no plain folder name would put the backups elsewhere.
  checkProductName(product);

  Mode mode;
  // Any other argument shape is refused, for example --test-home without a folder or with extra
  // words.
  if (args.empty()) mode = Mode::interactive;
  else if (args.size() == 1 && args[0] == "--verify-payload") mode = Mode::verify;
  else if (args.size() == 2 && args[0] == "--test-home") mode = Mode::testing;
  else throw fail("Unterstützt: --verify-payload oder --test-home <markierter Testordner>.");

  fs::path home = context.realHome;
  // Without a home folder every installed path would be relative to the working folder.
  if (mode == Mode::interactive && (home.empty() || !home.is_absolute()))
    throw fail("Für diesen Benutzer ist kein Home-Ordner bekannt. Es wurden keine Dateien installiert.");
  if (mode == Mode::testing) {
    const std::string folder = standardisedPath(args[1]);
    home = folder;
    const char* refused = "Der Test benötigt einen getrennten, ausdrücklich markierten Testordner.";
    if (folder.empty() || folder.front() != '/') throw fail(refused);
    // Because canonical forms are compared, the real home is refused even when it is written
    // another way.
    if (canonicalPath(folder) == canonicalPath(context.realHome)) throw fail(refused);
    if (!installer::exists(home / ".ZELTRANO-INSTALLER-TEST-HOME")) throw fail(refused);
  }
  // Every installed path is written into the summary as JSON text, which must be UTF-8.
  if (mode != Mode::verify && !isValidUtf8(home.string()))
    throw fail("Der Pfad des Home-Ordners ist kein gültiges UTF-8: " + home.string() +
               ". Es wurden keine Dateien installiert.");

  if (mode == Mode::interactive) {
    if (context.hostRunning && context.hostRunning()) {
      context.prompter->alert("Resolve bitte beenden",
                              "Beende DaVinci Resolve regulär und öffne den Installer danach erneut. Es wurden keine "
                              "Dateien installiert.",
                              false);
      return 0;
    }
    const std::string title = product.name + " " + product.version + " installieren";
    const std::string body = product.message +
                             "\n\nVorhandene Dateien werden gesichert. Deine Einstellungen und eigenen Daten bleiben "
                             "erhalten. Der Installer benötigt keine Administratorrechte.";
    if (!context.prompter->alert(title, body, true)) return 0;
  }
  // A signal during the questions stops the run here, before anything is locked or written.
  stopIfInterrupted();

  // Held until the run's own temporary folder is gone; verification alone touches no home.
  std::optional<HomeLock> homeLock;
  // Declared before temp, so it is destroyed after it: locals go in reverse order, and the lock
  // therefore outlives the run folder.
  if (mode != Mode::verify) homeLock.emplace(home);
  // What runs killed earlier left behind goes first; folders of installers still running stay.
  removeLeftovers(context.tempFolder);
  // Removed on every way out, with everything in it.
  RunFolder temp(context.tempFolder / (std::string(kRunFolderPrefix) + newUuid()));
  // The manifest is the only JSON that verification reads.
  const fs::path payload = readingJson(context.resource / "payload-manifest.json",
                                       [&] { return verifyPayload(product, context.resource, temp.path()); });

  // Verification ends after the payload checks with a one-line JSON report; nothing is installed
  // and no home is locked.
  if (mode == Mode::verify) {
    const nlohmann::json report = {{"verified", true},
                                   {"product", product.name},
                                   {"version", product.version},
                                   {"payloadSHA256", product.payloadSHA256}};
    *context.out << jsonData(report) << "\n" << std::flush;
    return 0;
  }

  std::vector<std::string> notes;
  InstallSettings settings = context.install;
  // notes and temp live in this frame, so the pointer and the captured reference are valid only
  // during the install call below.
  settings.notes = &notes;
  settings.noteStaging = [&temp](const fs::path& staging) { temp.noteStaging(staging); };
  // Test mode is passed on, so install checks that every written path stays inside the test
  // folder.
  const nlohmann::json summary = install(product, payload, temp.path(), home, mode == Mode::testing, settings);
  for (const auto& note : notes) *context.err << note << "\n";

  if (mode == Mode::testing) {
    *context.out << jsonData(summary) << "\n" << std::flush;
    return 0;
  }

  std::string text;
  // For this product id, the message names the LUT folder from the summary, because the host may
  // need it registered by hand.
  if (product.id == "huevane") {
    text = "Resolve neu starten, dann Arbeitsbereich → Skripte → Color → Huevane_DeepSeek.\n\nPrüfe in Resolve unter "
           "Einstellungen → Farbmanagement → Lookup Tables, ob dieser LUT-Ordner registriert ist:\n" +
           shownText(summary.value("lutDirectory", std::string())) +
           "\n\nFalls nötig hinzufügen und die Listen aktualisieren. KI-Verbindungen richtest du im Huevane-Dialog mit "
           "deinem eigenen Konto ein. Für Video-Quelldateien werden zusätzlich ffmpeg und ffprobe benötigt; Bilder und "
           "Resolve-Standbildexport funktionieren mit der mitgelieferten Laufzeit.";
  } else {
    // Named from what the installed bundle holds: the import runtime is not part of every build.
    const fs::path bundle = summary.value("plugin", std::string());
    const fs::path resources = bundle / "Contents/Resources";
    // Maps and fonts are always listed; the other parts are listed only when their files exist in
    // the installed bundle.
    std::vector<std::string> parts = {"Weltkarten", "Schriften"};
    if (installer::exists(resources / "maps")) parts.push_back("den Beispielgebieten");
    if (installer::exists(resources / "Handbuch/handbuch.md")) parts.push_back("dem Handbuch");
    if (installer::exists(resources / "tools/Orbiterra-Orte")) parts.push_back("dem Suchfenster Orbiterra-Orte");
    const bool importer = installer::exists(resources / "tools/Orbiterra-Ortsimport");
    if (importer) parts.push_back("dem Importprogramm Orbiterra-Ortsimport");
    std::string listed;
    // Joins the parts with commas and a final "und": three parts A, B, C become "A, B und C", and
    // a single part stands alone.
    for (size_t i = 0; i < parts.size(); ++i)
      listed += (i == 0 ? "" : i + 1 == parts.size() ? " und " : ", ") + parts[i];
    text = "Resolve neu starten. In Fusion Orbiterra hinzufügen und mit MediaOut verbinden.\n\nInstalliert: das "
           "Plugin mit " + listed + ", in " + shownText(bundle.string()) + ". " +
           (importer ? std::string()
                     : std::string("Das Importprogramm Orbiterra-Ortsimport ist nicht enthalten; ohne es lädt das "
                                   "Suchfenster keine neuen Ortspakete und Routen. ")) +
           "Neue Online-Suchen und Kartenabrufe benötigen Internet. Eigene Routen- und Kartenordner wurden nicht "
           "verändert.";
  }
  const std::string body = text + "\n\nSicherung: " + shownText(summary.value("backupDirectory", std::string()));
  context.prompter->alert(product.name + " ist installiert", body, false);
  return 0;
}

} // namespace

int runInstaller(const std::vector<std::string>& args, RunContext& context) {
  try {
    return runRoad(args, context);
  } catch (const std::exception& error) {
    // Names from a package or a folder may hold terminal escapes or line feeds: shown as codes.
    const std::string text = shownText(failureText(error));
    // No arguments means the interactive mode, so the failure goes to the prompter; in verify or
    // test mode it goes to the error stream.
    if (args.empty()) context.prompter->alert("Installation abgebrochen", text, false);
    else *context.err << "Installation abgebrochen: " << text << "\n" << std::flush;
    return 1;
  }
}

bool TerminalPrompter::alert(const std::string& shownTitle, const std::string& shownBody, bool installButton) {
  // Texts from the package (its product name and message) reach the terminal without its escapes.
  const std::string title = shownText(shownTitle);
  const std::string body = shownText(shownBody, true);
  // The device is opened anew for each question, for reading and writing, without becoming the
  // controlling terminal and closed on exec.
  const int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // No terminal to ask: a question counts as declined, and the user learns that and why.
    if (installButton)
      std::cerr << title << ": Ohne Terminal ist keine Rückfrage möglich. Es wurden keine Dateien installiert.\n";
    else std::cerr << title << ": " << body << "\n";
    std::cerr << std::flush;
    return false;
  }
  std::string text = "\n" + title + "\n\n" + body + "\n\n";
  text += installButton ? "Installieren (i) oder Abbrechen (a)? " : "OK (Eingabetaste) ";
  const char* p = text.data();
  size_t left = text.size();
  // Writes until all bytes are out; a write interrupted by a signal is retried, and any other
  // failure gives up on the prompt but still waits for input.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  std::string line;
  bool answered = false;
  // Ctrl-C or SIGTERM while waiting for the answer declines.
  while (!interrupted()) {
    char c = 0;
    // Reads one byte at a time, so nothing past the line feed is taken. With no SA_RESTART, a
    // signal ends a blocked read with EINTR, and the loop condition then sees it.
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of input, for example a closed terminal, leaves the question unanswered, which counts as
    // no.
    if (n <= 0) break;
    if (c == '\n') {
      answered = true;
      break;
    }
    line += c;
  }
  // A plain notice is confirmed by any Enter. A question needs i or installieren in any case, with
  // surrounding spaces, tabs and carriage returns ignored, so " I\r" counts.
  bool confirmed = answered;
  if (answered && installButton) {
    const std::string answer = lowered(line);
    const size_t first = answer.find_first_not_of(" \t\r");
    const size_t last = answer.find_last_not_of(" \t\r");
    const std::string word = first == std::string::npos ? "" : answer.substr(first, last - first + 1);
    confirmed = word == "i" || word == "installieren";
  }
  if (installButton && !confirmed) {
    const std::string declined = "\nEs wurden keine Dateien installiert.\n";
    // Retried only after a signal; a notice that fails to write does not change the answer.
    while (::write(fd, declined.data(), declined.size()) < 0 && errno == EINTR) {
    }
  }
  ::close(fd);
  return confirmed;
}

bool hostIsRunning(const fs::path& procRoot) {
  std::error_code ec;
  // An error opening or walking the folder ends the scan, which then reports that no host is
  // running.
  for (fs::directory_iterator it(procRoot, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string pid = it->path().filename().string();
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
    try {
      // comm holds the process name with a trailing line feed; a process that ended or cannot be
      // read falls through to the exe check.
      std::string comm = PosixFileOps().readFile(it->path() / "comm", 4096);
      while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r')) comm.pop_back();
      if (lowered(comm) == "resolve") return true;
    } catch (...) {
    }
    std::error_code linkError;
    const fs::path exe = fs::read_symlink(it->path() / "exe", linkError);
    if (!linkError && lowered(exe.filename().string()) == "resolve") return true;
  }
  return false;
}

// The Resources folder sits beside the running executable, which is found through /proc/self/exe;
// the result is an empty path when that link cannot be read.
fs::path resourceFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path() / "Resources";
}

// Asks the password database for the real user rather than reading HOME; an empty path on failure,
// which runRoad refuses in interactive mode.
fs::path userHomeFolder() {
  std::vector<char> buffer(16384);
  passwd entry {};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

fs::path temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  return tmp && *tmp ? fs::path(tmp) : fs::path("/tmp");
}

} // namespace installer
