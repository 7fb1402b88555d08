#pragma once
// OTImportApp: the search app's one state object and every user action, without any toolkit.
// The window mirrors its inputs into it and redraws from it when `changed` fires.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "otsearch/jobs.hpp"
#include "otsearch/photon_search.hpp"
#include "otsearch/process.hpp"
#include "otsearch/results.hpp"

// What the app needs from the platform; tests replace any of it.
struct OTEnvironment {
  OTPostMain postMain;                       // runs work on the main thread
  std::shared_ptr<OTScheduler> scheduler;    // delayed background work
  std::string curlPath = "/usr/bin/curl";
  std::string geocoderBase;                  // OTGeocoderAddress
  std::string runtimePath;                   // the import runtime beside the app's executable
  std::string applicationSupport;            // "$HOME/Library/Application Support", empty without HOME
  std::string tempFolder;                    // the system's temporary folder
  std::function<std::string()> newUuid;      // canonical upper-case UUID text
  std::function<std::string()> timestamp;    // local time as yyyyMMdd-HHmmss
};

// Fills what is not set from the running system (HOME, TMPDIR, /proc/self/exe, a timer thread).
OTEnvironment OTSystemEnvironment(OTPostMain postMain);

// A new random UUID in canonical upper-case form.
std::string OTNewUuid();
// Current local time as yyyyMMdd-HHmmss with ASCII digits.
std::string OTLocalTimestamp();
// The folder holding the running executable.
std::string OTExecutableFolder();

// Inputs of the control-state rules.
struct OTControlInputs {
  bool routeMode = false;
  bool searching = false;
  bool importing = false;
  int endpointIndex = 0;
  int resultCount = 0;
  int selectedResult = -1;
  int stationCount = 0;
  int selectedStation = -1;
  bool hasCompletedPackage = false;
};

// Every control's derived state.
struct OTControls {
  bool modeEnabled = false;
  bool languageEnabled = false;
  bool queryEnabled = false;
  bool searchEnabled = false;
  bool radiusEnabled = false;
  bool endpointEnabled = false;
  bool endpointFieldEnabled = false;
  bool endpointFieldEditable = false;
  bool tableEnabled = false;
  bool stationTableEnabled = false;
  bool routeEndpointEnabled = false;
  bool routeMapEnabled = false;
  bool addStationEnabled = false;
  bool removeStationEnabled = false;
  bool moveUpEnabled = false;
  bool moveDownEnabled = false;
  bool downloadEnabled = false;
  bool cancelHidden = true;
  bool finderHidden = true;
  bool spinnerRunning = false;
  std::string stationHint;
  std::string downloadTitle;
};

OTControls OTDeriveControls(const OTControlInputs& in);

class OTImportApp : public std::enable_shared_from_this<OTImportApp> {
 public:
  // Calls from the app to its window, all on the main thread.
  struct Listener {
    std::function<void()> changed;                                              // redraw from the state
    std::function<void(const std::string& title, const std::string& text)> sheet;  // failed job
    std::function<void()> replyToQuit;                                          // a deferred quit may go on
    std::function<void(const std::string& path)> reveal;                        // show a file in its folder
    std::function<void(int row)> scrollStation;                                 // bring a station row into view
  };
  enum class TerminateReply { now, later };

  // The window build's start state: mode from the command line, data service 0, radius "800 m".
  static std::shared_ptr<OTImportApp> create(OTEnvironment environment, bool routeMode);
  void setListener(Listener listener);

  // Inputs the window mirrors.
  void setQueryText(const std::string& text);          // an edit of the query field
  void setMode(int segment);                           // the mode switch (sends modeChanged)
  void setRadius(int index);
  void setEndpoint(int index);                         // the data-service choice (sends endpointChanged)
  void setEndpointText(const std::string& text);
  void setRouteEndpointText(const std::string& text);
  void setRouteMap(bool on);                           // the road-map check box (sends routeMapChanged)
  void selectResult(int row);                          // a selection in the result table
  void selectStation(int row);                         // a selection in the station table

  // Actions.
  void modeChanged();
  void endpointChanged();
  void routeMapChanged();
  void updateCredits();
  void search();
  void addStation();
  void removeStation();
  void moveStationUp();
  void moveStationDown();
  void moveStation(int step);
  void download();
  void calculateRoute();
  void cancel();
  void showInFinder();
  TerminateReply applicationShouldTerminate();
  void applicationWillTerminate();

  // State.
  bool routeMode() const { return mode_ == 1; }
  int mode() const { return mode_; }
  bool searching() const { return searching_; }
  bool importing() const { return importing_; }
  bool cancelRequested() const { return cancelRequested_.load(); }
  bool terminationPending() const { return terminationPending_; }
  std::uint64_t searchGeneration() const { return searchGeneration_; }
  const std::string& queryText() const { return query_; }
  int radius() const { return radius_; }
  int endpoint() const { return endpoint_; }
  const std::string& endpointText() const { return endpointText_; }
  const std::string& routeEndpointText() const { return routeEndpointText_; }
  bool routeMap() const { return routeMap_; }
  const std::vector<OTResultRow>& results() const { return results_; }
  const std::vector<OTStation>& stations() const { return stations_; }
  int selectedResult() const { return selectedResult_; }
  int selectedStation() const { return selectedStation_; }
  const std::optional<std::string>& photonResponse() const { return photonResponse_; }
  const std::optional<std::string>& searchedQuery() const { return searchedQuery_; }
  std::shared_ptr<OTPhotonSearch> searchTask() const { return searchTask_; }
  std::shared_ptr<OTChild> importTask() const { return importTask_; }
  const std::string& completedDirectory() const { return completedDirectory_; }
  const std::string& completedFilename() const { return completedFilename_; }

  // What the window shows.
  const std::string& statusText() const { return status_; }
  bool statusIsError() const { return statusError_; }
  const std::string& hint() const { return hint_; }
  const std::string& placeholder() const { return placeholder_; }
  bool placeholderVisible() const { return placeholderVisible_; }
  const std::string& subtitle() const { return subtitle_; }
  const std::string& credit() const { return credit_; }
  const OTControls& controls() const { return controls_; }
  // Title of a table row: a result's name, or "n · name" for a station.
  std::string resultTitle(int row) const;
  std::string stationTitle(int row) const;
  // Raised whenever the rows of a table are reloaded.
  std::uint64_t resultsRevision() const { return resultsRevision_; }
  std::uint64_t stationsRevision() const { return stationsRevision_; }
  const OTEnvironment& environment() const { return env_; }

  void setStatus(const std::optional<std::string>& text, bool error);
  void updateControls();

  // Everything one finished job hands to the completion step.
  struct JobOutcome {
    std::shared_ptr<OTChild> child;
    std::string packageFolder;
    std::string message;
    bool success = false;
    bool cancelled = false;
    bool routeJob = false;
  };
  // The completion step of both jobs (main thread); a job that is no longer the running one is ignored.
  void complete(const JobOutcome& outcome);

 private:
  explicit OTImportApp(OTEnvironment environment);
  void notify();
  void reloadResults();
  void reloadStations();
  void applySearch(std::vector<OTResultRow> rows, std::optional<std::string> failure, std::string answer,
                   std::string query, std::uint64_t generation);
  bool validResultRow() const { return selectedResult_ >= 0 && selectedResult_ < static_cast<int>(results_.size()); }
  bool validStationRow() const {
    return selectedStation_ >= 0 && selectedStation_ < static_cast<int>(stations_.size());
  }
  // The place store or route store under the data folder; empty when it cannot be made.
  std::string dataFolder() const;
  // Starts the runtime with its log as standard output and error; null and `error` on failure.
  std::shared_ptr<OTChild> launchRuntime(std::vector<std::string> args, const std::string& workDir, int logFd,
                                         std::function<void(const std::shared_ptr<OTChild>&, int)> onExit,
                                         std::string& error);
  void startPlaceJob();
  void failStart(const std::string& message);
  // The job's store folder under the data folder, made with its parents; empty when that fails.
  std::string makeStore(const char* name) const;
  // The state of a started job, its status line and the controls.
  void beginJob(const std::string& status);
  // Undoes a start whose launch failed.
  void abandonLaunch(int logFd, const std::string& temp);

  OTEnvironment env_;
  Listener listener_;

  int mode_ = 0;
  std::string query_;
  int radius_ = 1;
  int endpoint_ = 0;
  std::string endpointText_;
  std::string routeEndpointText_;
  bool routeMap_ = true;
  int selectedResult_ = -1;
  int selectedStation_ = -1;

  std::vector<OTResultRow> results_;
  std::vector<OTStation> stations_;
  std::optional<std::string> photonResponse_;
  std::optional<std::string> searchedQuery_;
  std::shared_ptr<OTPhotonSearch> searchTask_;
  std::shared_ptr<OTChild> importTask_;
  std::string completedDirectory_;
  std::string completedFilename_;
  std::uint64_t searchGeneration_ = 0;
  bool searching_ = false;
  bool importing_ = false;
  std::atomic<bool> cancelRequested_{false};
  bool terminationPending_ = false;

  std::string status_;
  bool statusError_ = false;
  std::string hint_;
  std::string placeholder_;
  bool placeholderVisible_ = true;
  std::string subtitle_;
  std::string credit_;
  OTControls controls_;
  std::uint64_t resultsRevision_ = 0;
  std::uint64_t stationsRevision_ = 0;
};
