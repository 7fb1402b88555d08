/*
 * Drives the import app through place and route jobs end to end. Tests set FAKE_RUNTIME_*
 * environment variables to choose how the launched runtime behaves and where it records its
 * arguments, working folder, descriptors and signal state, then press download and wait for the
 * job. The PlaceJob and RouteJob fixtures run a search and make a selection before each test, so
 * download is the first step a test takes. Assertions check the recorded command line, the package
 * folder, the hand-over file, the status text and colour, and any error sheets. They also check
 * that the per-job temporary folder is gone. Cancel and quit tests fire the delayed forced kill by
 * hand through the manual scheduler.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "support.hpp"

namespace fs = std::filesystem;

namespace {

// The plug-in's reading of a hand-over file: the first line (at most 4096 bytes, nothing trimmed),
// accepted when its last component is the expected file name and it names a regular file.
std::string readHandOver(const std::string& path, const std::string& fileName) {
  // With no newline, find returns npos and substr keeps the whole text, so a file without a
  // trailing newline still yields its content as the line.
  std::string bytes = readText(path);
  std::size_t newline = bytes.find('\n');
  std::string line = bytes.substr(0, newline);
  // An empty file or an empty first line gives an empty result. So does a line that is too long,
  // for example 4097 characters before the newline.
  if (line.empty() || line.size() > 4096) return {};
  // Checks both the last path component and that the path exists now as a regular file, so a
  // hand-over pointing at a removed package reads as empty.
  if (fs::path(line).filename() != fileName || !fs::is_regular_file(line)) return {};
  return line;
}

// Lists the names directly inside the harness's temporary folder. Tests expect this list to be
// empty after a job, which shows the per-job folder was removed. directory_iterator throws if the
// folder itself is missing.
std::vector<std::string> tempEntries(const AppHarness& h) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(h.tempFolder)) out.push_back(e.path().filename());
  return out;
}

// Waits until the fake runtime has marked a point it reached in its record folder.
bool waitForRecord(const TempDir& record, const std::string& mark) {
  // Polls once a millisecond up to 20000 times, about twenty seconds plus sleep overshoot. It
  // compares the whole file content to "1", and any other content keeps it waiting.
  for (int i = 0; i < 20000; ++i) {
    if (readText(record / mark) == "1") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A start that is refused leaves the app idle and says why in red.
struct Refusal {
  // Applied to the shared harness before the press. Changes build up across cases, because
  // expectRefusals does not reset the harness between them.
  std::function<void(AppHarness&)> change;
  std::string text;
};

// Runs the cases in order on one harness, so each case sees the settings left by the ones before
// it.
void expectRefusals(AppHarness& h, const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.text);
    c.change(h);
    h.app->download();
    EXPECT_FALSE(h.app->importing());
    EXPECT_TRUE(h.app->statusIsError());
    EXPECT_EQ(h.app->statusText(), c.text);
  }
}

// Searches with an answer of two features, selects row 0 and sets radius 2. The tests then expect
// result index 1 and a radius text of "1.2" on the command line. The query is "Sao Paulo", while
// the chosen feature's name is "São Paulo".
struct PlaceJob : ::testing::Test {
  AppHarness h;
  TempDir record;
  std::string answer = answerOf({pointFeature(9.99, 53.55, {{"name", "São Paulo"}, {"city", "São Paulo"}}),
                                 pointFeature(13.4, 52.5, {{"name", "Berlin"}})});
  void SetUp() override {
    ASSERT_TRUE(h.searchWithAnswer("Sao Paulo", answer));
    h.app->selectResult(0);
    h.app->setRadius(2);
  }
};

// Adds both results as stations in order, Hamburg then Berlin. This gives the two stations a route
// needs, and the package name later starts with both names in that order.
struct RouteJob : ::testing::Test {
  AppHarness h{true};
  TempDir record;
  void SetUp() override {
    ASSERT_TRUE(h.searchWithAnswer("Ort", answerOf({pointFeature(9.99, 53.55, {{"name", "Hamburg"}}),
                                                    pointFeature(13.405, 52.52, {{"name", "Berlin"}})})));
    for (int row = 0; row < 2; ++row) {
      h.app->selectResult(row);
      h.app->addStation();
    }
  }
};

}  // namespace

// Checks the command line position by position. Argument 4 is the selected-feature file in the
// per-job temporary folder, whose name ends in an uppercase version-4 UUID. Argument 10 is the
// package folder under Ortsdaten.
TEST_F(PlaceJob, RunsTheRuntimeWithItsCommandLineAndHandsThePackageOver) {
  ScopedEnv rec("FAKE_RUNTIME_RECORD", record.path());
  h.app->setEndpoint(1);
  h.app->download();
  EXPECT_TRUE(h.app->importing());
  EXPECT_EQ(h.app->controls().downloadTitle, "Lädt …");
  h.app->download();  // a second press does nothing
  ASSERT_TRUE(h.waitForJob());

  // The arguments are recorded NUL-separated. 13 is the count for a place fetch with an explicit
  // endpoint. The OSM API choice in the next test has 12, ending with --osm-api instead of
  // --endpoint and its value.
  std::vector<std::string> args = splitNul(readText(record / "args"));
  ASSERT_EQ(args.size(), 13u);
  // The temporary folder is taken from the input file's parent, since its name is random on each
  // run.
  std::string temp = fs::path(args[4]).parent_path();
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4),
            (std::vector<std::string>{"--fetch", "--place", "Sao Paulo", "--geocoder-input"}));
  EXPECT_EQ(args[4], temp + "/photon-selected.json");
  EXPECT_TRUE(std::regex_match(fs::path(temp).filename().string(),
                               std::regex("Orbiterra-Ortsimport-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
  EXPECT_EQ(fs::path(temp).parent_path(), h.tempFolder);
  EXPECT_EQ(std::vector<std::string>(args.begin() + 5, args.begin() + 10),
            (std::vector<std::string>{"--result-index", "1", "--radius-km", "1.2", "--output"}));
  std::string package = args[10];
  EXPECT_EQ(fs::path(package).parent_path(), h.dataFolder() + "/Ortsdaten");
  EXPECT_TRUE(std::regex_match(fs::path(package).filename().string(), std::regex("sao-paulo-20240102-030405-[0-9A-F]{6}")));
  EXPECT_EQ(args[11], "--endpoint");
  EXPECT_EQ(args[12], "https://overpass-api.de/api/interpreter");
  // The runtime runs with the temporary folder as its working directory, and the search answer is
  // copied there unchanged.
  EXPECT_EQ(readText(record / "cwd"), temp);
  EXPECT_EQ(readText(record / "photon-search.json"), answer);
  OTJson selected = OTJson::parse(readText(record / "photon-selected.json"));
  // The selected-feature file holds only the chosen feature, index 0 of the answer, wrapped in a
  // new FeatureCollection.
  EXPECT_EQ(selected, (OTJson{{"type", "FeatureCollection"}, {"features", {OTJson::parse(answer)["features"][0]}}}));

  EXPECT_FALSE(h.app->statusIsError());
  EXPECT_EQ(h.app->statusText(), "Fertig – im Plugin »Letzten Import laden« wählen.");
  EXPECT_EQ(h.app->completedDirectory(), package);
  EXPECT_EQ(h.app->completedFilename(), "origin.otd");
  EXPECT_FALSE(h.app->controls().finderHidden);
  // The hand-over file holds the origin.otd path followed by exactly one newline, which
  // readHandOver accepts.
  EXPECT_EQ(readHandOver(h.dataFolder() + "/last-import.txt", "origin.otd"), package + "/origin.otd");
  EXPECT_EQ(readText(h.dataFolder() + "/last-import.txt"), package + "/origin.otd\n");
  EXPECT_EQ(readText(package + "/photon-search.json"), answer);
  std::string choiceText = readText(package + "/import-choice.json");
  OTJson choice = OTJson::parse(choiceText);
  std::vector<std::string> keys;
  // Collects the top-level keys in iteration order and compares them to an alphabetical list, so
  // the key order of import-choice.json is checked too.
  for (auto it = choice.begin(); it != choice.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"cli_result_index", "endpoint", "name", "query", "radius_km",
                                            "selected_feature_input", "selected_result", "source"}));
  EXPECT_EQ(choice["query"], "Sao Paulo");
  EXPECT_EQ(choice["selected_result"], 1);
  EXPECT_EQ(choice["name"], "São Paulo");
  // The radius is stored as the same text passed on the command line, not as a number.
  EXPECT_EQ(choice["radius_km"], "1.2");
  EXPECT_EQ(choice["source"], "Overpass · Standard");
  EXPECT_EQ(choice["endpoint"], "https://overpass-api.de/api/interpreter");
  EXPECT_EQ(choice["selected_feature_input"], "geocoder.json");
  EXPECT_EQ(choice["cli_result_index"], 1);
  // On success the per-job temporary folder is removed and no error sheet is shown.
  EXPECT_TRUE(tempEntries(h).empty());
  EXPECT_TRUE(h.sheets.empty());

  // Reveal uses the completed directory joined with the completed file name.
  h.app->showInFinder();
  EXPECT_EQ(h.revealed, std::vector<std::string>{package + "/origin.otd"});
}

TEST_F(PlaceJob, OsmApiChoicePassesNoAddressButRecordsIt) {
  ScopedEnv rec("FAKE_RUNTIME_RECORD", record.path());
  // No setEndpoint call here, so this is the fixture's default choice. The command line names that
  // choice only by its flag, while import-choice.json still records the service address.
  h.app->download();
  ASSERT_TRUE(h.waitForJob());
  std::vector<std::string> args = splitNul(readText(record / "args"));
  ASSERT_EQ(args.size(), 12u);
  EXPECT_EQ(args.back(), "--osm-api");
  OTJson choice = OTJson::parse(readText(h.app->completedDirectory() + "/import-choice.json"));
  EXPECT_EQ(choice["endpoint"], "https://api.openstreetmap.org/api/0.6/map");
  EXPECT_EQ(choice["source"], "OpenStreetMap direkt");
}

TEST_F(PlaceJob, ChildGetsNoInheritedDescriptorsAndACleanSignalState) {
  ScopedEnv rec("FAKE_RUNTIME_RECORD", record.path());
  // A descriptor without close-on-exec, blocked SIGTERM and ignored SIGHUP are set in the parent
  // only around the download call, then restored. The child must still start with just descriptors
  // 0 to 2, so the launch passes none of these on.
  int leaked = open("/dev/null", O_RDONLY);  // no close-on-exec
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &previous);
  h.app->download();
  sigaction(SIGHUP, &previous, nullptr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  close(leaked);
  ASSERT_TRUE(h.waitForJob());
  EXPECT_EQ(readText(record / "fds"), "0\n1\n2\n");
  // Signals 1 to 31 are neither blocked nor ignored (the C library's own realtime signals are its business).
  std::string signals = readText(record / "signals");
  // The record holds the child's status lines. blocked + 8 skips the eight-character label, the
  // next 16 characters are the mask in hex, and the test checks its low 31 bits.
  std::size_t blocked = signals.find("SigBlk:\t");
  std::size_t ignored = signals.find("SigIgn:\t");
  ASSERT_NE(blocked, std::string::npos);
  ASSERT_NE(ignored, std::string::npos);
  EXPECT_EQ(std::stoull(signals.substr(blocked + 8, 16), nullptr, 16) & 0x7FFFFFFFull, 0u) << signals;
  EXPECT_EQ(std::stoull(signals.substr(ignored + 8, 16), nullptr, 16) & 0x7FFFFFFFull, 0u) << signals;
}

TEST_F(PlaceJob, MissingOriginIsAFailureWithTheLogsDetailAndASheet) {
  // In log mode the runtime writes the given log and exits with 0 without leaving an origin.otd.
  // The expected detail starts at the last FEHLER line and keeps the line after it. The earlier
  // FEHLER line is dropped and the service address is replaced by a placeholder.
  ScopedEnv mode("FAKE_RUNTIME_MODE", "log");
  writeText(record / "log", "Start\nFEHLER: alt\nFEHLER: Dienst https://overpass-api.de/api/interpreter\nmeldet 504\n");
  ScopedEnv log("FAKE_RUNTIME_LOG", record / "log");
  ScopedEnv code("FAKE_RUNTIME_EXIT", "0");
  // An earlier hand-over is planted to show that a failed job leaves it untouched.
  writeText(h.dataFolder() + "/last-import.txt", "/alt/origin.otd\n");
  h.app->download();
  ASSERT_TRUE(h.waitForJob());
  std::string expected =
      "Download fehlgeschlagen: Dienst [Datendienst]\nmeldet 504\nVersuche einen kleineren Umkreis oder einen anderen Datendienst.";
  EXPECT_TRUE(h.app->statusIsError());
  EXPECT_EQ(h.app->statusText(), expected);
  ASSERT_EQ(h.sheets.size(), 1u);
  EXPECT_EQ(h.sheets[0], std::make_pair(std::string("Ortsdaten konnten nicht geladen werden"), expected));
  EXPECT_EQ(readText(h.dataFolder() + "/last-import.txt"), "/alt/origin.otd\n");
  EXPECT_TRUE(h.app->completedDirectory().empty());
  EXPECT_TRUE(tempEntries(h).empty());
}

TEST_F(PlaceJob, CrashIsAFailure) {
  // Only the error status and a single sheet are checked for a runtime that crashes.
  ScopedEnv mode("FAKE_RUNTIME_MODE", "crash");
  h.app->download();
  ASSERT_TRUE(h.waitForJob());
  EXPECT_TRUE(h.app->statusIsError());
  EXPECT_EQ(h.sheets.size(), 1u);
}

TEST_F(PlaceJob, PreconditionsAreReportedInRed) {
  std::vector<Refusal> cases = {
      {[](AppHarness& a) { a.app->setEndpoint(3); a.app->setEndpointText("http://x.example.com/"); },
       "Der Datendienst braucht eine gültige HTTPS-Adresse ohne Zugangsdaten."},
      {[](AppHarness& a) { a.app->setEndpoint(3); a.app->setEndpointText("https://u:p@x.example.com/"); },
       "Der Datendienst braucht eine gültige HTTPS-Adresse ohne Zugangsdaten."},
  };
  expectRefusals(h, cases);
}

TEST(PlaceJobStart, MissingRuntimeAndUnusableFoldersAreReported) {
  std::string answer = answerOf({pointFeature(9.99, 53.55, {{"name", "Hamburg"}})});
  {
    // Each block uses a fresh harness and breaks one environment setting through const_cast before
    // pressing download.
    AppHarness h;
    ASSERT_TRUE(h.searchWithAnswer("Hamburg", answer));
    h.app->selectResult(0);
    const_cast<OTEnvironment&>(h.app->environment()).runtimePath = h.dir / "fehlt";
    h.app->download();
    EXPECT_EQ(h.app->statusText(), "Der Ortsimport fehlt im Orbiterra-Paket. Bitte das vollständige Plugin installieren.");
  }
  {
    AppHarness h;
    ASSERT_TRUE(h.searchWithAnswer("Hamburg", answer));
    h.app->selectResult(0);
    // With an empty application support path, creating the data folder fails and the start is
    // refused.
    const_cast<OTEnvironment&>(h.app->environment()).applicationSupport = "";
    h.app->download();
    EXPECT_EQ(h.app->statusText(), "Der Ordner für Ortsdaten konnte nicht angelegt werden.");
  }
  {
    AppHarness h;
    ASSERT_TRUE(h.searchWithAnswer("Hamburg", answer));
    h.app->selectResult(0);
    // The temporary folder must be new: a folder already there under the same name is refused.
    const_cast<OTEnvironment&>(h.app->environment()).newUuid = [] { return std::string("00000000-0000-4000-8000-000000000000"); };
    fs::create_directories(h.tempFolder + "/Orbiterra-Ortsimport-00000000-0000-4000-8000-000000000000");
    h.app->download();
    EXPECT_EQ(h.app->statusText(), "Der temporäre Importordner konnte nicht angelegt werden.");
    EXPECT_FALSE(h.app->importing());
  }
  {
    AppHarness h;
    ASSERT_TRUE(h.searchWithAnswer("Hamburg", answer));
    h.app->selectResult(0);
    // A file marked executable but holding plain text, so starting it fails. The status begins
    // with a fixed prefix followed by the error detail, and the temporary folder made for the job
    // is removed again.
    writeText(h.dir / "kein-programm", "text");
    const_cast<OTEnvironment&>(h.app->environment()).runtimePath = h.dir / "kein-programm";
    chmod((h.dir / "kein-programm").c_str(), 0755);
    h.app->download();
    EXPECT_FALSE(h.app->importing());
    EXPECT_TRUE(h.app->statusText().rfind("Der mitgelieferte Ortsimport konnte nicht starten: ", 0) == 0) << h.app->statusText();
    EXPECT_TRUE(tempEntries(h).empty());
  }
}

TEST_F(PlaceJob, PrivateTemporaryFolderHasMode0700) {
  // Hang mode keeps the job running, so the temporary folder still exists while its modes are
  // read. Cancel and wait then end the job.
  ScopedEnv mode("FAKE_RUNTIME_MODE", "hang");
  h.app->download();
  auto entries = tempEntries(h);
  ASSERT_EQ(entries.size(), 1u);
  struct stat st {};
  ASSERT_EQ(stat((h.tempFolder + "/" + entries[0]).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((h.tempFolder + "/" + entries[0] + "/import.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  h.app->cancel();
  ASSERT_TRUE(h.waitForJob());
}

TEST_F(PlaceJob, CancelWithARuntimeThatIgnoresSigtermKillsItAfterTwoSeconds) {
  // Cancel sends a terminate request and schedules a forced kill 2000 ms later on the manual
  // scheduler. Nothing fires until fireAll, so the child still runs 50 ms after cancel, and the
  // kill then ends it with SIGKILL.
  ScopedEnv mode("FAKE_RUNTIME_MODE", "ignoreterm");
  ScopedEnv rec("FAKE_RUNTIME_RECORD", record.path());
  h.app->download();
  // Keeps the child handle so its exit can be checked after the app has let go of the job.
  auto child = h.app->importTask();
  ASSERT_TRUE(child);
  // Wait until the runtime has installed its SIG_IGN.
  ASSERT_TRUE(waitForRecord(record, "ignoring"));
  h.app->cancel();
  EXPECT_EQ(h.app->statusText(), "Import wird beendet …");
  EXPECT_TRUE(h.app->importing());
  ASSERT_FALSE(h.scheduler->delays().empty());
  EXPECT_EQ(h.scheduler->delays().back(), std::chrono::milliseconds(2000));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(child->isRunning());
  h.scheduler->fireAll();
  ASSERT_TRUE(h.waitForJob());
  // The low seven bits of the exit value are read as the number of the signal that ended the
  // child.
  EXPECT_EQ(child->waitForExit() & 0x7f, SIGKILL);
  EXPECT_FALSE(h.app->statusIsError());
  EXPECT_EQ(h.app->statusText(), "Import abgebrochen. Du kannst einen anderen Ort oder Umkreis wählen.");
  EXPECT_TRUE(h.sheets.empty());
  EXPECT_FALSE(fs::exists(h.dataFolder() + "/last-import.txt"));
  EXPECT_TRUE(tempEntries(h).empty());
  // After the child has been reaped a late forced kill signals nothing at all.
  EXPECT_FALSE(child->sendSignal(SIGKILL));
}

TEST_F(PlaceJob, CancelStopsWhatTheRuntimeStartedToo) {
  // A child that dies of SIGTERM goes with the first signal; one that ignores it with the forced kill.
  for (const char* runtimeMode : {"hang", "ignoreterm"}) {
    SCOPED_TRACE(runtimeMode);
    TempDir rec;
    ScopedEnv mode("FAKE_RUNTIME_MODE", runtimeMode);
    ScopedEnv recording("FAKE_RUNTIME_RECORD", rec.path());
    ScopedEnv withChild("FAKE_RUNTIME_CHILD", "1");
    h.app->download();
    // The runtime forks a child of its own and records its pid. A pidfd on that pid becomes
    // readable when the process exits, which lets the test see it end without being its parent.
    ASSERT_TRUE(waitForRecord(rec, "forked"));
    const pid_t grandchild = static_cast<pid_t>(std::stol(readText(rec / "childpid")));
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, grandchild, 0));
    ASSERT_GE(pidfd, 0);
    pollfd ended{pidfd, POLLIN, 0};
    EXPECT_EQ(poll(&ended, 1, 0), 0) << "the runtime's child runs before the cancel";
    h.app->cancel();
    // In ignoreterm mode nothing is expected before fireAll runs the forced kill.
    if (std::string(runtimeMode) == "hang") {
      EXPECT_EQ(poll(&ended, 1, 20000), 1) << "SIGTERM did not reach the runtime's child";
    }
    h.scheduler->fireAll();
    ASSERT_TRUE(h.waitForJob());
    EXPECT_EQ(poll(&ended, 1, 20000), 1) << "the runtime's child survived the cancel";
    close(pidfd);
    EXPECT_EQ(h.app->statusText(), "Import abgebrochen. Du kannst einen anderen Ort oder Umkreis wählen.");
  }
}

TEST_F(PlaceJob, CancelAfterTheRuntimeFinishedStillCountsAsCancelled) {
  // The runtime answers the terminate request by finishing the whole package and exiting with 0.
  ScopedEnv mode("FAKE_RUNTIME_MODE", "termfinish");
  ScopedEnv rec("FAKE_RUNTIME_RECORD", record.path());
  h.app->download();
  ASSERT_TRUE(waitForRecord(record, "waiting"));
  // Argument 10 is the package folder, as in the first place test.
  std::string package = splitNul(readText(record / "args"))[10];
  h.app->cancel();
  ASSERT_TRUE(h.waitForJob());
  // The package exists, yet the job counts as cancelled. No hand-over, choice file or search copy
  // is written, and no completed directory is set.
  EXPECT_TRUE(fs::exists(package + "/origin.otd"));
  EXPECT_FALSE(h.app->statusIsError());
  EXPECT_EQ(h.app->statusText(), "Import abgebrochen. Du kannst einen anderen Ort oder Umkreis wählen.");
  EXPECT_FALSE(fs::exists(h.dataFolder() + "/last-import.txt"));
  EXPECT_FALSE(fs::exists(package + "/import-choice.json"));
  EXPECT_FALSE(fs::exists(package + "/photon-search.json"));
  EXPECT_TRUE(h.app->completedDirectory().empty());
  EXPECT_TRUE(h.sheets.empty());
}

TEST_F(PlaceJob, MakesAMissingTemporaryFolderParent) {
  // With the temporary parent folder removed, a place job creates it again. A route job refuses
  // instead, as NeedsTheSystemsTemporaryFolder shows.
  std::filesystem::remove_all(h.tempFolder);
  h.app->download();
  ASSERT_TRUE(h.waitForJob());
  EXPECT_FALSE(h.app->statusIsError()) << h.app->statusText();
  EXPECT_TRUE(fs::is_directory(h.tempFolder));
}

TEST_F(PlaceJob, QuitWaitsForTheJobAndShowsNoSheet) {
  // Quit during a job answers later, marks termination pending and requests a cancel. The quit
  // reply is sent once, only after the job has ended, and no sheet appears.
  ScopedEnv mode("FAKE_RUNTIME_MODE", "hang");
  h.app->download();
  EXPECT_EQ(h.app->applicationShouldTerminate(), OTImportApp::TerminateReply::later);
  EXPECT_TRUE(h.app->terminationPending());
  EXPECT_TRUE(h.app->cancelRequested());
  EXPECT_EQ(h.quitReplies, 0);
  ASSERT_TRUE(h.waitForJob());
  EXPECT_EQ(h.quitReplies, 1);
  EXPECT_TRUE(h.sheets.empty());
  EXPECT_EQ(h.app->statusText(), "Import abgebrochen. Du kannst einen anderen Ort oder Umkreis wählen.");
}

TEST(QuitWithoutJob, AnswersNow) {
  // With no job running, the termination request is answered at once.
  AppHarness h;
  EXPECT_EQ(h.app->applicationShouldTerminate(), OTImportApp::TerminateReply::now);
}

TEST_F(RouteJob, RunsTheRuntimeWithItsCommandLineAndHandsTheRouteOver) {
  ScopedEnv rec("FAKE_RUNTIME_RECORD", record.path());
  // A route job has eight arguments: the stations file in a per-job temporary folder, and the
  // package under Routen named after both stations.
  h.app->download();
  EXPECT_EQ(h.app->statusText(), "Route und Straßenkarte werden online geladen und gemeinsam für Resolve vorbereitet …");
  EXPECT_EQ(h.app->controls().downloadTitle, "Berechnet …");
  ASSERT_TRUE(h.waitForJob());
  std::vector<std::string> args = splitNul(readText(record / "args"));
  ASSERT_EQ(args.size(), 8u);
  std::string temp = fs::path(args[2]).parent_path();
  EXPECT_TRUE(std::regex_match(fs::path(temp).filename().string(), std::regex("Orbiterra-Route-[0-9A-F-]{36}")));
  std::string package = args[4];
  EXPECT_EQ(args, (std::vector<std::string>{"--route", "--stations", temp + "/stations.json", "--output", package,
                                            "--endpoint", "https://routing.openstreetmap.de/routed-car/route/v1/driving",
                                            "--with-map"}));
  EXPECT_TRUE(std::regex_match(fs::path(package).filename().string(), std::regex("hamburg-berlin-20240102-030405-[0-9A-F]{8}")));
  EXPECT_EQ(fs::path(package).parent_path(), h.dataFolder() + "/Routen");
  // stations.json is indented by two spaces, with lat, lon and name for each station.
  // pointFeature(9.99, 53.55) gives lat 53.55 and lon 9.99, so its first argument is the
  // longitude.
  EXPECT_EQ(readText(record / "stations.json"),
            "{\n  \"stations\": [\n    {\n      \"lat\": 53.55,\n      \"lon\": 9.99,\n      \"name\": \"Hamburg\"\n    },\n"
            "    {\n      \"lat\": 52.52,\n      \"lon\": 13.405,\n      \"name\": \"Berlin\"\n    }\n  ]\n}");
  EXPECT_EQ(h.app->statusText(),
            "Route und Straßenkarte sind fertig – im Plugin »Letzte Route laden« wählen. Das gespeicherte Paket rendert offline.");
  EXPECT_EQ(readHandOver(h.dataFolder() + "/last-route.txt", "route.otd"), package + "/route.otd");
  EXPECT_EQ(h.app->completedFilename(), "route.otd");
  // The stations are kept after a successful route.
  EXPECT_EQ(h.app->stations().size(), 2u);
  EXPECT_TRUE(tempEntries(h).empty());
  h.app->showInFinder();
  EXPECT_EQ(h.revealed, std::vector<std::string>{package + "/route.otd"});
}

TEST_F(RouteJob, SuccessNeedsEveryPackageFile) {
  // The cases share one harness. A nomap run fails with the map on and succeeds with it off, so
  // success depends on every file the chosen options require. The success text here differs from
  // the previous test's, which ran with the map.
  struct Case {
    const char* mode;
    bool withMap;
    bool success;
  } cases[] = {{"success", false, true}, {"missing", false, false}, {"nomap", true, false}, {"nomap", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " map " << c.withMap);
    ScopedEnv mode("FAKE_RUNTIME_MODE", c.mode);
    h.app->setRouteMap(c.withMap);
    h.app->download();
    ASSERT_TRUE(h.waitForJob());
    EXPECT_EQ(h.app->statusIsError(), !c.success);
    if (c.success) EXPECT_EQ(h.app->statusText(), "Fertig – im Plugin »Letzte Route laden« wählen. Die gespeicherte Route rendert offline.");
    else EXPECT_EQ(h.sheets.back().first, "Route konnte nicht berechnet werden");
  }
}

TEST_F(RouteJob, RefusesBadInput) {
  // The cases run in order on one harness. The last one sets a valid endpoint with a port, so
  // after the second station is removed, the only fault left is the station count.
  std::vector<Refusal> cases = {
      {[](AppHarness& a) { a.app->setRouteEndpointText("https://r.example.com/route?x=1"); },
       "Der Routingdienst braucht eine gültige HTTPS-Adresse ohne Zugangsdaten, Suchparameter oder Fragment."},
      {[](AppHarness& a) { a.app->setRouteEndpointText("https://r.example.com/route#f"); },
       "Der Routingdienst braucht eine gültige HTTPS-Adresse ohne Zugangsdaten, Suchparameter oder Fragment."},
      {[](AppHarness& a) { a.app->setRouteEndpointText("http://r.example.com/route"); },
       "Der Routingdienst braucht eine gültige HTTPS-Adresse ohne Zugangsdaten, Suchparameter oder Fragment."},
      {[](AppHarness& a) {
         a.app->setRouteEndpointText("https://r.example.com:8443/route");
         a.app->selectStation(1);
         a.app->removeStation();
       },
       "Wähle zwei bis 32 Stationen aus den Suchergebnissen aus."},
  };
  expectRefusals(h, cases);
}

TEST_F(RouteJob, NeedsTheSystemsTemporaryFolder) {
  // A route job does not recreate a missing temporary parent and leaves it absent.
  std::filesystem::remove_all(h.tempFolder);
  h.app->download();
  EXPECT_FALSE(h.app->importing());
  EXPECT_TRUE(h.app->statusIsError());
  EXPECT_EQ(h.app->statusText(), "Der temporäre Routenordner konnte nicht angelegt werden.");
  EXPECT_FALSE(fs::exists(h.tempFolder));
}

TEST_F(RouteJob, TooLongStationNameStopsBeforeAnythingIsWritten) {
  ScopedEnv rec("FAKE_RUNTIME_RECORD", record.path());
  // A 201-character name is refused before the temporary folder is made or the runtime is started.
  const_cast<OTStation&>(h.app->stations()[1]).name = std::string(201, 'x');
  h.app->download();
  EXPECT_EQ(h.app->statusText(), "Ein Stationsname ist zu lang. Wähle einen eindeutig benannten Ort oder eine Adresse aus.");
  EXPECT_TRUE(tempEntries(h).empty());
  EXPECT_FALSE(fs::exists(record / "args"));
}

TEST_F(RouteJob, CancelReportsInNormalColourAndKeepsTheStations) {
  // Cancelling a route uses its own wording and keeps both stations.
  ScopedEnv mode("FAKE_RUNTIME_MODE", "hang");
  h.app->download();
  h.app->cancel();
  EXPECT_EQ(h.app->statusText(), "Routenberechnung wird beendet …");
  ASSERT_TRUE(h.waitForJob());
  EXPECT_FALSE(h.app->statusIsError());
  EXPECT_EQ(h.app->statusText(), "Routenberechnung abgebrochen. Deine Stationen bleiben erhalten.");
  EXPECT_EQ(h.app->stations().size(), 2u);
  EXPECT_TRUE(h.sheets.empty());
}
