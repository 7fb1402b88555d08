// Starting the import runtime for the place and the route job, and the completion step both share.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "otsearch/app.hpp"
#include "otsearch/files.hpp"
#include "otsearch/url.hpp"

namespace {

// A process ended by a signal, or with any non-zero exit code, counts as failed.
bool exitedCleanly(int waitStatus) { return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0; }

// Opens the job's log for writing, created empty with mode 0600.
int openJobLog(const std::string& path) {
  // O_TRUNC empties an existing log. fchmod sets 0600 even when the file already existed with
  // another mode or the umask removed bits.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) fchmod(fd, 0600);
  return fd;
}

// What a termination handler needs; it never keeps the app alive.
struct JobContext {
  // The exit handler closes this descriptor. abandonLaunch closes it when the launch fails.
  int logFd = -1;
  std::string packageFolder;
  std::string dataFolder;
  std::string logPath;
  std::string tempFolder;
  // A weak pointer, so a running job does not keep the app alive after it is gone.
  std::weak_ptr<OTImportApp> app;
  OTPostMain postMain;
  // Place job only.
  std::string answer;
  nlohmann::json choice;
  // Route job only.
  bool withMap = false;
};

// An app that no longer exists counts as a cancellation, so no success steps run for it.
bool cancelledFor(const std::weak_ptr<OTImportApp>& weak) {
  auto app = weak.lock();
  return !app || app->cancelRequested();
}

std::shared_ptr<JobContext> makeContext(int logFd, const std::string& package, const std::string& data,
                                        const std::string& logPath, const std::string& temp,
                                        std::weak_ptr<OTImportApp> app, OTPostMain postMain) {
  auto context = std::make_shared<JobContext>();
  context->logFd = logFd;
  context->packageFolder = package;
  context->dataFolder = data;
  context->logPath = logPath;
  context->tempFolder = temp;
  context->app = std::move(app);
  context->postMain = std::move(postMain);
  return context;
}

// Last step of a termination handler: the temporary folder goes, then the main thread learns the outcome.
void finishJob(const JobContext& context, OTImportApp::JobOutcome outcome) {
  // The temporary folder is removed first. The outcome is then posted to the main thread, where
  // complete() runs only if the app still exists.
  OTRemoveTree(context.tempFolder);
  std::weak_ptr<OTImportApp> weak = context.app;
  context.postMain([weak, outcome = std::move(outcome)] {
    if (auto app = weak.lock()) app->complete(outcome);
  });
}

}  // namespace

std::string OTImportApp::dataFolder() const {
  if (env_.applicationSupport.empty()) return {};
  // Without applicationSupport there is no data folder; callers treat the empty string as failure.
  return OTJoinPath(env_.applicationSupport, "Orbiterra");
}

std::shared_ptr<OTChild> OTImportApp::launchRuntime(std::vector<std::string> args, const std::string& workDir, int logFd,
                                                    std::function<void(const std::shared_ptr<OTChild>&, int)> onExit,
                                                    std::string& error) {
  OTSpawnSpec spec;
  spec.path = env_.runtimePath;
  spec.args = std::move(args);
  spec.workDir = workDir;
  // The runtime's standard output and standard error both go into the job's log, which the failure
  // messages later read.
  spec.stdoutFd = logFd;
  spec.stderrFd = logFd;
  spec.onExit = std::move(onExit);
  spec.ownProcessGroup = true;  // cancelling stops what the runtime started, too
  return OTChild::spawn(std::move(spec), &error);
}

// Start failures only set an error status; importing_ and the controls stay as they were.
void OTImportApp::failStart(const std::string& message) { setStatus(message, true); }

std::string OTImportApp::makeStore(const char* name) const {
  std::string data = dataFolder();
  std::string store = data.empty() ? std::string() : OTJoinPath(data, name);
  // Empty when there is no data folder or when the store folder can't be made.
  return !store.empty() && OTMakeFolders(store) ? store : std::string();
}

// Clears the last finished package, so its reveal button hides while the new job runs.
void OTImportApp::beginJob(const std::string& status) {
  cancelRequested_ = false;
  importing_ = true;
  completedDirectory_.clear();
  completedFilename_.clear();
  setStatus(status, false);
  updateControls();
}

// Undoes beginJob after a failed launch: it closes the log, removes the temporary folder and
// clears importing_. The caller then refreshes status and controls.
void OTImportApp::abandonLaunch(int logFd, const std::string& temp) {
  close(logFd);
  OTRemoveTree(temp);
  importTask_.reset();
  importing_ = false;
}

void OTImportApp::download() {
  if (routeMode()) {
    calculateRoute();
    return;
  }
  startPlaceJob();
}

void OTImportApp::startPlaceJob() {
  // Runs only when idle with a valid result row. The checks below go from cheap to costly, and
  // each failure after the temporary folder exists removes it again.
  if (importing_ || selectedResult_ < 0 || searching_ || !validResultRow()) return;
  // The saved geocoder answer and query must come from a finished search.
  if (!photonResponse_ || photonResponse_->empty() || !searchedQuery_ || searchedQuery_->empty()) {
    return failStart(OTLocal("Bitte den Ort erneut suchen und einen Treffer auswählen."));
  }
  // Surrounding white space is trimmed before the address is checked and passed on.
  std::string endpoint = OTTrim(endpointText_);
  if (!OTIsPlainHttpsUrl(OTParseUrl(endpoint))) {
    return failStart(OTLocal("Der Datendienst braucht eine gültige HTTPS-Adresse ohne Zugangsdaten."));
  }
  if (!OTIsExecutableFile(env_.runtimePath)) {
    return failStart(OTLocal("Der Ortsimport fehlt im Orbiterra-Paket. Bitte das vollständige Plugin installieren."));
  }
  std::string store = makeStore("Ortsdaten");
  if (store.empty()) {
    return failStart(OTLocal("Der Ordner für Ortsdaten konnte nicht angelegt werden."));
  }
  // A new UUID keeps each job's temporary folder separate, and OTMakePrivateFolder gives it mode
  // 0700.
  std::string temp = OTJoinPath(env_.tempFolder, "Orbiterra-Ortsimport-" + env_.newUuid());
  if (!OTMakePrivateFolder(temp)) {
    return failStart(OTLocal("Der temporäre Importordner konnte nicht angelegt werden."));
  }
  const OTResultRow& row = results_[static_cast<std::size_t>(selectedResult_)];
  std::string selectedPath = OTJoinPath(temp, "photon-selected.json");
  std::string selectedJson;
  // The selected feature and the whole geocoder answer are handed to the runtime as files in the
  // temporary folder.
  if (!OTSelectedFeatureJson(row.feature, selectedJson) || !OTWriteFileAtomically(selectedPath, selectedJson) ||
      !OTWriteFileAtomically(OTJoinPath(temp, "photon-search.json"), *photonResponse_)) {
    OTRemoveTree(temp);
    return failStart(OTLocal("Das Suchergebnis konnte nicht für den Import gespeichert werden."));
  }
  std::string package = OTJoinPath(store, OTPackageName(row.name, env_.timestamp(), env_.newUuid(), 6));
  std::string logPath = OTJoinPath(temp, "import.log");
  int logFd = openJobLog(logPath);
  if (logFd < 0) {
    OTRemoveTree(temp);
    return failStart(OTLocal("Das Importprotokoll konnte nicht angelegt werden."));
  }
  std::string radiusText = OTRadiusText(radius_);
  // endpoint_ and the trimmed address both go to the command line.
  auto args = OTPlaceCommandLine(*searchedQuery_, selectedPath, radiusText, package, endpoint_, endpoint);

  beginJob(OTLocal("Ortsdaten werden geladen und für Resolve vorbereitet. Das kann etwas dauern …"));

  // The context holds copies of what the exit handler needs, so the handler does not read app
  // state.
  auto context = makeContext(logFd, package, dataFolder(), logPath, temp, weak_from_this(), env_.postMain);
  context->answer = *photonResponse_;
  // selected_result is 1-based: row 0 is stored as 1. The data-service title index is clamped, so
  // an out-of-range endpoint_ uses title 3.
  context->choice = {{"query", *searchedQuery_},
                     {"selected_result", selectedResult_ + 1},
                     {"name", row.name},
                     {"radius_km", radiusText},
                     {"source", OTLocal(OTDataServiceTitles[endpoint_ >= 0 && endpoint_ < 4 ? endpoint_ : 3])},
                     {"endpoint", endpoint},
                     {"selected_feature_input", "geocoder.json"},
                     {"cli_result_index", 1}};

  // Runs when the runtime exits and reaches the app only through the weak pointer and finishJob.
  // It reports success only for exit code 0 with origin.otd present in the package folder.
  auto onExit = [context](const std::shared_ptr<OTChild>& child, int waitStatus) {
    close(context->logFd);
    JobOutcome outcome;
    outcome.child = child;
    outcome.packageFolder = context->packageFolder;
    if (cancelledFor(context->app)) {
      outcome.cancelled = true;
      outcome.message = OTLocal("Import abgebrochen. Du kannst einen anderen Ort oder Umkreis wählen.");
    } else if (!exitedCleanly(waitStatus) || !OTExists(OTJoinPath(context->packageFolder, "origin.otd"))) {
      outcome.message = OTPlaceFailureMessage(context->logPath);
    } else {
      // These two copies are written without checking the result; only the last-import.txt
      // handover decides which success message is shown.
      OTWriteFileAtomically(OTJoinPath(context->packageFolder, "photon-search.json"), context->answer);
      OTWriteFileAtomically(OTJoinPath(context->packageFolder, "import-choice.json"), context->choice.dump(2));
      bool handedOver = OTWriteFileAtomically(OTJoinPath(context->dataFolder, "last-import.txt"),
                                              OTJoinPath(context->packageFolder, "origin.otd") + "\n");
      outcome.message = handedOver ? OTLocal("Fertig – im Plugin »Letzten Import laden« wählen.")
                                   : OTLocal("Ortsdaten sind fertig. Die Verbindung zu Resolve konnte nicht gespeichert werden. Öffne den Ordner und wähle origin.otd im Plugin.");
      outcome.success = true;
    }
    finishJob(*context, std::move(outcome));
  };

  std::string error;
  // importTask_ is set only after a successful launch; complete() compares against it to accept
  // the outcome.
  auto child = launchRuntime(std::move(args), temp, logFd, onExit, error);
  if (!child) {
    abandonLaunch(logFd, temp);
    // Falls back to a generic reason when the spawn reports none.
    std::string reason = error.empty() ? OTLocal("Unbekannter Startfehler") : error;
    setStatus(OTFormat(OTLocal("Der mitgelieferte Ortsimport konnte nicht starten: %@"), {reason}), true);
    updateControls();
    return;
  }
  importTask_ = child;
}

// Needs an idle app and a station count inside the allowed range. The routing address may not
// carry a query or fragment, in addition to the plain-HTTPS rule.
void OTImportApp::calculateRoute() {
  if (importing_ || searching_) return;
  if (stations_.size() < 2 || stations_.size() > OTMaxStations) {
    return failStart(OTLocal("Wähle zwei bis 32 Stationen aus den Suchergebnissen aus."));
  }
  std::string endpoint = OTTrim(routeEndpointText_);
  OTUrl url = OTParseUrl(endpoint);
  if (!OTIsPlainHttpsUrl(url) || url.hasQuery || url.hasFragment) {
    return failStart(OTLocal("Der Routingdienst braucht eine gültige HTTPS-Adresse ohne Zugangsdaten, Suchparameter oder Fragment."));
  }
  if (!OTIsExecutableFile(env_.runtimePath)) {
    return failStart(OTLocal("Der Routenimport fehlt im Orbiterra-Paket. Bitte das vollständige Plugin installieren."));
  }
  std::string store = makeStore("Routen");
  if (store.empty()) {
    return failStart(OTLocal("Der Ordner für gespeicherte Routen konnte nicht angelegt werden."));
  }
  std::string temp = OTJoinPath(env_.tempFolder, "Orbiterra-Route-" + env_.newUuid());
  // The route job relies on the system's temporary folder being there; it does not make it.
  if (!OTMakePrivateFolder(temp, false)) {
    return failStart(OTLocal("Der temporäre Routenordner konnte nicht angelegt werden."));
  }
  std::string stationsJson;
  bool nameTooLong = false;
  // The name-length failure is checked before the general one, so it gets its own message even
  // when made is also false.
  bool made = OTStationsJson(stations_, stationsJson, nameTooLong);
  if (nameTooLong) {
    OTRemoveTree(temp);
    return failStart(OTLocal("Ein Stationsname ist zu lang. Wähle einen eindeutig benannten Ort oder eine Adresse aus."));
  }
  std::string stationsPath = OTJoinPath(temp, "stations.json");
  if (!made || !OTWriteFileAtomically(stationsPath, stationsJson)) {
    OTRemoveTree(temp);
    return failStart(OTLocal("Die ausgewählten Stationen konnten nicht vorbereitet werden."));
  }
  // The package label joins the first and last station names, for example "Berlin-Hamburg".
  std::string label = OTFormat("%@-%@", {OTTrim(stations_.front().name), OTTrim(stations_.back().name)});
  std::string package = OTJoinPath(store, OTPackageName(label, env_.timestamp(), env_.newUuid(), 8));
  std::string logPath = OTJoinPath(temp, "route.log");
  // An existing package folder refuses the start. O_EXCL makes sure the log is a new file inside
  // the new private folder.
  int created = OTExists(package) ? -1 : open(logPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (created < 0) {
    OTRemoveTree(temp);
    return failStart(OTLocal("Der neue Routenordner konnte nicht vorbereitet werden."));
  }
  fchmod(created, 0600);
  close(created);
  // The freshly created log, already set to 0600, is reopened for the runtime to write into.
  int logFd = open(logPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (logFd < 0) {
    OTRemoveTree(temp);
    return failStart(OTLocal("Das Routenprotokoll konnte nicht angelegt werden."));
  }
  // The map setting is fixed at start, so switching it during the job does not change which files
  // success requires.
  bool withMap = routeMap_;
  auto args = OTRouteCommandLine(stationsPath, package, endpoint, withMap);

  beginJob(withMap ? OTLocal("Route und Straßenkarte werden online geladen und gemeinsam für Resolve vorbereitet …")
                   : OTLocal("Straßenverlauf wird online berechnet und für Resolve gespeichert …"));

  auto context = makeContext(logFd, package, dataFolder(), logPath, temp, weak_from_this(), env_.postMain);
  context->withMap = withMap;

  // Success needs exit code 0, route.otd and stations.otd, and with the map also
  // basemap/origin.otd. Anything else is reported from the log.
  auto onExit = [context](const std::shared_ptr<OTChild>& child, int waitStatus) {
    close(context->logFd);
    JobOutcome outcome;
    outcome.child = child;
    outcome.packageFolder = context->packageFolder;
    outcome.routeJob = true;
    const std::string& folder = context->packageFolder;
    if (cancelledFor(context->app)) {
      outcome.cancelled = true;
      outcome.message = OTLocal("Routenberechnung abgebrochen. Deine Stationen bleiben erhalten.");
    } else if (exitedCleanly(waitStatus) && OTExists(OTJoinPath(folder, "route.otd")) &&
               OTExists(OTJoinPath(folder, "stations.otd")) &&
               (!context->withMap || OTExists(OTJoinPath(folder, "basemap/origin.otd")))) {
      // The package stays usable if the handover fails; only the message changes.
      bool handedOver = OTWriteFileAtomically(OTJoinPath(context->dataFolder, "last-route.txt"),
                                              OTJoinPath(folder, "route.otd") + "\n");
      if (!handedOver) {
        outcome.message = OTLocal("Das Paket ist gespeichert. Öffne den Ordner und wähle route.otd im Plugin; die Verbindung zu Resolve konnte nicht gespeichert werden.");
      } else if (context->withMap) {
        outcome.message = OTLocal("Route und Straßenkarte sind fertig – im Plugin »Letzte Route laden« wählen. Das gespeicherte Paket rendert offline.");
      } else {
        outcome.message = OTLocal("Fertig – im Plugin »Letzte Route laden« wählen. Die gespeicherte Route rendert offline.");
      }
      outcome.success = true;
    } else {
      outcome.message = OTRouteFailureMessage(context->logPath, context->withMap);
    }
    finishJob(*context, std::move(outcome));
  };

  std::string error;
  auto child = launchRuntime(std::move(args), temp, logFd, onExit, error);
  if (!child) {
    abandonLaunch(logFd, temp);
    setStatus(OTLocal("Die mitgelieferte Routenberechnung konnte nicht starten. Bitte das vollständige Plugin installieren."), true);
    updateControls();
    return;
  }
  importTask_ = child;
}

void OTImportApp::complete(const JobOutcome& outcome) {
  // An outcome whose child is not the current importTask_ is dropped. This also covers outcomes
  // that arrive after the app has moved on.
  if (!outcome.child || importTask_ != outcome.child) return;
  importing_ = false;
  importTask_.reset();
  if (outcome.success) {
    completedDirectory_ = outcome.packageFolder;
    completedFilename_ = outcome.routeJob ? "route.otd" : "origin.otd";
  } else {
    completedDirectory_.clear();
    completedFilename_.clear();
  }
  // Only a failure that was not a cancellation is shown as an error.
  setStatus(outcome.message, !outcome.success && !outcome.cancelled);
  updateControls();
  // With a quit pending, the app answers it and skips the error sheet.
  if (terminationPending_) {
    if (listener_.replyToQuit) listener_.replyToQuit();
    return;
  }
  // The error sheet is shown only for a real failure, not for a cancellation or a success.
  if (!outcome.success && !outcome.cancelled && listener_.sheet) {
    listener_.sheet(outcome.routeJob ? OTLocal("Route konnte nicht berechnet werden")
                                     : OTLocal("Ortsdaten konnten nicht geladen werden"),
                    outcome.message);
  }
}
