/*
 * Keeps the search window's state and rules: OTImportApp holds the query, the geocoder rows, the
 * route stations, both selections and the search and import flags. Each setter changes that state
 * and ends in updateControls, which hands a snapshot of it to OTDeriveControls and then tells the
 * listener through notify. Status text goes through setStatus, which notifies as well. The
 * environment brings the main-thread poster, the scheduler, the paths and the UUID and timestamp
 * makers. OTSystemEnvironment fills it from the running process, and the constructor fills any
 * gaps. create builds each instance inside a shared_ptr, which the job starters need for
 * weak_from_this.
 */
#include "otsearch/app.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>

#include "otsearch/files.hpp"
#include "otsearch/services.hpp"

// Builds a random UUID from 16 bytes of std::random_device. Byte 6 gets version nibble 4 and byte
// 8 gets variant bits 10, as in a version-4 UUID. The output is upper-case hex in 8-4-4-4-12
// groups, with a hyphen written before bytes 4, 6, 8 and 10.
std::string OTNewUuid() {
  std::random_device random;
  unsigned char bytes[16];
  // Only the low 8 bits of each draw are kept.
  for (auto& b : bytes) b = static_cast<unsigned char>(random() & 0xFF);
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[bytes[i] >> 4];
    out += hex[bytes[i] & 15];
  }
  return out;
}

// Local time as year, month, day, a hyphen, then hours, minutes and seconds. For four-digit years
// that is 15 characters, well inside the 32-byte buffer.
std::string OTLocalTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

std::string OTExecutableFolder() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the returned count n, not the buffer, sets the
  // string's length.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string exe(path, static_cast<std::size_t>(n));
  std::size_t slash = exe.rfind('/');
  // A path without any slash gives an empty folder rather than the file name.
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

OTEnvironment OTSystemEnvironment(OTPostMain postMain) {
  OTEnvironment env;
  env.postMain = std::move(postMain);
  env.scheduler = std::make_shared<OTTimerThread>();
  env.geocoderBase = std::string(OTGeocoderAddress);
  // The runtime is expected beside the running executable.
  env.runtimePath = OTJoinPath(OTExecutableFolder(), OTRuntimeName);
  const char* home = std::getenv("HOME");
  // Without a non-empty HOME, applicationSupport stays empty. dataFolder then returns empty and
  // both job starters stop at makeStore.
  if (home && *home) env.applicationSupport = OTJoinPath(home, "Library/Application Support");
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  env.tempFolder = tmp && *tmp ? tmp : "/tmp";
  env.newUuid = OTNewUuid;
  env.timestamp = OTLocalTimestamp;
  return env;
}

// A pure function of its inputs, and the only place where control states are decided. busy covers
// both a search and an import. A search alone locks mode, language and the search button but
// leaves the query, radius, endpoint and tables usable. Download, for example: in route mode, idle
// with 2 stations, it is enabled. In place mode with selectedResult 5 but only 3 results,
// resultValid is false, so it is disabled.
OTControls OTDeriveControls(const OTControlInputs& in) {
  OTControls c;
  bool busy = in.searching || in.importing;
  bool resultValid = in.selectedResult >= 0 && in.selectedResult < in.resultCount;
  bool stationValid = in.selectedStation >= 0 && in.selectedStation < in.stationCount;
  c.modeEnabled = !busy;
  c.languageEnabled = !busy;
  c.queryEnabled = !in.importing;
  c.searchEnabled = !busy;
  c.radiusEnabled = !in.importing;
  c.endpointEnabled = !in.importing;
  c.endpointFieldEnabled = !in.importing;
  // Only index 3, the user's own data service, makes the address field editable.
  c.endpointFieldEditable = !in.importing && in.endpointIndex == 3;
  c.tableEnabled = !in.importing;
  c.stationTableEnabled = !in.importing;
  c.routeEndpointEnabled = !in.importing;
  c.routeMapEnabled = !in.importing;
  // Adding needs an idle app, a selected row inside the results and room below OTMaxStations.
  c.addStationEnabled = !busy && resultValid && in.stationCount < static_cast<int>(OTMaxStations);
  c.removeStationEnabled = !in.importing && stationValid;
  c.moveUpEnabled = !in.importing && stationValid && in.selectedStation > 0;
  // Moving down with 4 stations and row 3 selected fails, because 3 < 4 - 1 is false.
  c.moveDownEnabled = !in.importing && stationValid && in.selectedStation < in.stationCount - 1;
  c.stationHint = OTFormat(OTLocal("Stationen · %lu / 32"), {static_cast<unsigned long long>(in.stationCount)});
  c.downloadEnabled = in.routeMode ? !busy && in.stationCount >= 2 : !busy && resultValid;
  if (in.importing) c.downloadTitle = in.routeMode ? OTLocal("Berechnet …") : OTLocal("Lädt …");
  else c.downloadTitle = in.routeMode ? OTLocal("Route berechnen") : OTLocal("Ortsdaten laden");
  c.cancelHidden = !busy;
  c.finderHidden = !in.hasCompletedPackage;
  c.spinnerRunning = busy;
  return c;
}

// Missing pieces are filled here so that later code can call the scheduler, newUuid and timestamp
// without checking them. postMain gets no default.
OTImportApp::OTImportApp(OTEnvironment environment) : env_(std::move(environment)) {
  if (!env_.scheduler) env_.scheduler = std::make_shared<OTTimerThread>();
  if (env_.geocoderBase.empty()) env_.geocoderBase = std::string(OTGeocoderAddress);
  if (!env_.newUuid) env_.newUuid = OTNewUuid;
  if (!env_.timestamp) env_.timestamp = OTLocalTimestamp;
}

std::shared_ptr<OTImportApp> OTImportApp::create(OTEnvironment environment, bool routeMode) {
  // The object is built inside a shared_ptr because the job starters call weak_from_this on it.
  std::shared_ptr<OTImportApp> app(new OTImportApp(std::move(environment)));
  app->mode_ = routeMode ? 1 : 0;
  app->hint_ = OTLocal("Suchergebnisse · wähle einen Ort aus");
  app->placeholder_ = OTLocal("Ergebnisse erscheinen nach der Suche");
  app->routeEndpointText_ = std::string(OTRoutingAddress);
  // endpointChanged fills endpointText_ for the preset index first. modeChanged runs last, so its
  // mode greeting is the status the window starts with.
  app->endpointChanged();
  app->modeChanged();
  return app;
}

void OTImportApp::setListener(Listener listener) { listener_ = std::move(listener); }

// Without a changed callback, state still changes but nobody is told.
void OTImportApp::notify() {
  if (listener_.changed) listener_.changed();
}

std::string OTImportApp::resultTitle(int row) const {
  // A row outside the results gives an empty title instead of failing.
  if (row < 0 || row >= static_cast<int>(results_.size())) return {};
  return results_[static_cast<std::size_t>(row)].name;
}

// Row numbers are shown from 1: row 0 becomes "1 · " followed by the isolated name.
std::string OTImportApp::stationTitle(int row) const {
  if (row < 0 || row >= static_cast<int>(stations_.size())) return {};
  // The name is isolated, so a right-to-left name does not put the number after it.
  return OTFormat(OTLocal("%ld · %@"),
                  {static_cast<long long>(row + 1), OTIsolated(stations_[static_cast<std::size_t>(row)].name)});
}

// Any reload clears the result selection, because old row indices no longer match the new rows. It
// also bumps resultsRevision_.
void OTImportApp::reloadResults() {
  selectedResult_ = -1;
  ++resultsRevision_;
}

void OTImportApp::reloadStations() { ++stationsRevision_; }

// Passing nullopt clears the status text; the error flag is still set from error.
void OTImportApp::setStatus(const std::optional<std::string>& text, bool error) {
  status_ = text.value_or(std::string());
  statusError_ = error;
  notify();
}

void OTImportApp::updateControls() {
  OTControlInputs in;
  in.routeMode = routeMode();
  in.searching = searching_;
  in.importing = importing_;
  in.endpointIndex = endpoint_;
  in.resultCount = static_cast<int>(results_.size());
  in.selectedResult = selectedResult_;
  in.stationCount = static_cast<int>(stations_.size());
  in.selectedStation = selectedStation_;
  // A finished package exists for the controls exactly when completedDirectory_ is non-empty.
  in.hasCompletedPackage = !completedDirectory_.empty();
  controls_ = OTDeriveControls(in);
  notify();
}

void OTImportApp::setMode(int segment) {
  // Any segment other than 1 falls back to place mode 0.
  mode_ = segment == 1 ? 1 : 0;
  modeChanged();
}

// Switching mode keeps stations, results and the query; only the texts, credits, status and
// controls change.
void OTImportApp::modeChanged() {
  bool route = routeMode();
  subtitle_ = route ? OTLocal("Deine Stationen. Ein echter Straßenverlauf.") : OTLocal("Ortsdaten für deine Resolve-Karte");
  updateCredits();
  setStatus(route ? OTLocal("Stadt oder Adresse suchen, Treffer auswählen und als Station hinzufügen. Mindestens zwei Stationen sind nötig.")
                  : OTLocal("Gib einen Ort ein und starte die Suche."),
            false);
  updateControls();
}

// Picks one of three credit texts: place mode, route mode with the street map, or route mode
// without it.
void OTImportApp::updateCredits() {
  if (!routeMode()) {
    credit_ = OTLocal("Photon-Suche · OpenStreetMap-Daten (ODbL)\nEinmal laden, danach offline nutzen. Der Umkreis begrenzt den Kartenausschnitt.");
  } else if (routeMap_) {
    credit_ = OTLocal("Photon · OSRM · OpenFreeMap / OpenMapTiles · OpenStreetMap-Daten (ODbL)\nInternet für Suche, Route und Kartendownload erforderlich · gespeichertes Paket rendert offline.");
  } else {
    credit_ = OTLocal("Photon-Suche · OpenStreetMap-Daten (ODbL)\nInternet für Suche und Routenberechnung erforderlich · gespeicherte Route rendert offline.");
  }
  notify();
}

void OTImportApp::setRouteMap(bool on) {
  routeMap_ = on;
  routeMapChanged();
}

void OTImportApp::routeMapChanged() { updateCredits(); }

// An index outside 0 to 3 is replaced by 1. For example, setRadius(7) stores 1.
void OTImportApp::setRadius(int index) { radius_ = index >= 0 && index <= 3 ? index : 1; }

void OTImportApp::setEndpoint(int index) {
  endpoint_ = index;
  endpointChanged();
}

// Indices 0 to 2 load a preset address. Index 3 and any out-of-range index leave the field empty
// for the user's own address.
void OTImportApp::endpointChanged() {
  endpointText_ = endpoint_ >= 0 && endpoint_ < 3 ? std::string(OTDataServiceAddresses[static_cast<std::size_t>(endpoint_)])
                                                  : std::string();
  updateControls();
}

// The text is stored as typed; startPlaceJob trims and checks it only when a job starts.
void OTImportApp::setEndpointText(const std::string& text) { endpointText_ = text; }

void OTImportApp::setRouteEndpointText(const std::string& text) { routeEndpointText_ = text; }

// The row is stored unchecked; OTDeriveControls and validResultRow judge it. The status hint
// changes only when idle and row ≥ 0, so clearing the selection with -1 keeps the current status.
void OTImportApp::selectResult(int row) {
  selectedResult_ = row;
  updateControls();
  if (!searching_ && !importing_ && row >= 0) {
    setStatus(routeMode() ? OTLocal("Treffer ausgewählt. Füge ihn deiner Route als Station hinzu.")
                          : OTLocal("Ort ausgewählt. Umkreis festlegen und Ortsdaten laden."),
              false);
  }
}

void OTImportApp::selectStation(int row) {
  selectedStation_ = row;
  updateControls();
}

// While an import runs, only the text is stored, and results, the geocoder answer and the status
// stay as they are. Otherwise the new text invalidates the last search, just as cancel() does: it
// advances searchGeneration_, cancels and drops searchTask_, and empties results, the stored
// answer and the searched query.
void OTImportApp::setQueryText(const std::string& text) {
  query_ = text;
  if (importing_) return;
  ++searchGeneration_;
  if (searchTask_) searchTask_->cancel();
  searchTask_.reset();
  searching_ = false;
  results_.clear();
  photonResponse_.reset();
  searchedQuery_.reset();
  reloadResults();
  placeholder_ = OTLocal("Ergebnisse erscheinen nach der Suche");
  placeholderVisible_ = true;
  hint_ = OTLocal("Suchergebnisse · wähle einen Ort aus");
  setStatus(routeMode() ? OTLocal("Neuen Ort suchen. Deine bisherigen Stationen bleiben erhalten.")
                        : OTLocal("Gib einen Ort ein und starte die Suche."),
            false);
  updateControls();
}

// Each failed check returns silently, including rows whose feature has no usable point geometry.
void OTImportApp::addStation() {
  if (importing_ || searching_ || stations_.size() >= OTMaxStations || !validResultRow()) return;
  const OTResultRow& row = results_[static_cast<std::size_t>(selectedResult_)];
  auto geometry = row.feature.find("geometry");
  if (geometry == row.feature.end() || !geometry->is_object()) return;
  auto coordinates = geometry->find("coordinates");
  // GeoJSON orders a point as [longitude, latitude], with at least two numbers.
  if (coordinates == geometry->end() || !coordinates->is_array() || coordinates->size() < 2) return;
  if (!(*coordinates)[0].is_number() || !(*coordinates)[1].is_number()) return;
  double lon = (*coordinates)[0].get<double>();
  double lat = (*coordinates)[1].get<double>();
  // For example, [13.4, 52.5] becomes lon 13.4 and lat 52.5. A latitude of 91, a longitude of 181,
  // NaN or infinity is refused.
  if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) > 90 || std::fabs(lon) > 180) return;
  stations_.push_back({row.name, row.detail, lon, lat});
  reloadStations();
  // The new station becomes the selection, and the listener is asked to scroll to it.
  selectedStation_ = static_cast<int>(stations_.size()) - 1;
  if (listener_.scrollStation) listener_.scrollStation(selectedStation_);
  // The first station gets the start hint; every later one gets the add-and-check hint.
  setStatus(stations_.size() == 1 ? OTLocal("Start gesetzt. Suche jetzt dein Ziel und füge es als Station hinzu.")
                                  : OTLocal("Station hinzugefügt. Reihenfolge prüfen und Route berechnen."),
            false);
  updateControls();
}

void OTImportApp::removeStation() {
  if (importing_ || !validStationRow()) return;
  int row = selectedStation_;
  // validStationRow has been checked above, so begin() + row is inside the vector.
  stations_.erase(stations_.begin() + row);
  reloadStations();
  if (stations_.empty()) selectedStation_ = -1;
  else selectedStation_ = std::min(row, static_cast<int>(stations_.size()) - 1);
  setStatus(OTLocal("Station entfernt. Mindestens zwei Stationen bilden eine Route."), false);
  updateControls();
}

void OTImportApp::moveStationUp() { moveStation(-1); }

void OTImportApp::moveStationDown() { moveStation(+1); }

// Swaps the selected station with its neighbour one step away and keeps the selection on the moved
// station. For example, row 0 with step -1 gives target -1, and nothing changes.
void OTImportApp::moveStation(int step) {
  if (importing_ || selectedStation_ < 0) return;
  int target = selectedStation_ + step;
  if (target < 0 || !validStationRow() || target >= static_cast<int>(stations_.size())) return;
  std::swap(stations_[static_cast<std::size_t>(selectedStation_)], stations_[static_cast<std::size_t>(target)]);
  reloadStations();
  selectedStation_ = target;
  if (listener_.scrollStation) listener_.scrollStation(target);
  setStatus(OTLocal("Reihenfolge geändert. Die Route wird in dieser Reihenfolge berechnet."), false);
  updateControls();
}

// A search is stopped at once and its state cleared here. An import is only asked to stop:
// cancelRequested_ makes the exit handler report a cancellation, and importing_ stays true until
// complete() arrives.
void OTImportApp::cancel() {
  if (searching_) {
    ++searchGeneration_;
    if (searchTask_) searchTask_->cancel();
    searchTask_.reset();
    searching_ = false;
    placeholder_ = OTLocal("Suche abgebrochen");
    setStatus(OTLocal("Suche abgebrochen."), false);
    updateControls();
  }
  if (importing_) {
    cancelRequested_ = true;
    OTStopOwnedTask(importTask_, *env_.scheduler);
    setStatus(routeMode() ? OTLocal("Routenberechnung wird beendet …") : OTLocal("Import wird beendet …"), false);
  }
}

void OTImportApp::showInFinder() {
  if (completedDirectory_.empty()) return;
  // Without a recorded file name, origin.otd, the place job's package file, is revealed.
  std::string file = completedFilename_.empty() ? std::string("origin.otd") : completedFilename_;
  if (listener_.reveal) listener_.reveal(OTJoinPath(completedDirectory_, file));
}

// With a running import, quitting is put off. The import is cancelled, and complete() answers
// through replyToQuit once the job has ended.
OTImportApp::TerminateReply OTImportApp::applicationShouldTerminate() {
  if (importing_ && importTask_) {
    terminationPending_ = true;
    cancel();
    return TerminateReply::later;
  }
  return TerminateReply::now;
}

// Stops both tasks without waiting for any outcome; cancelRequested_ makes a late exit handler
// treat the job as cancelled.
void OTImportApp::applicationWillTerminate() {
  if (searchTask_) searchTask_->cancel();
  cancelRequested_ = true;
  OTStopOwnedTask(importTask_, *env_.scheduler);
}
