/*
 * Implements the test doubles. TestLoop is a mutex-guarded queue of main-thread work: worker
 * threads post into it, and the test empties it with drain or runUntil. ManualScheduler holds
 * delayed work until fireAll. TempDir and ScopedEnv give each test its own folder and environment
 * values. AppHarness puts these into an OTEnvironment, creates the OTImportApp and records what
 * its listener reports.
 */
#include "support.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Tests read the German texts: the catalog lookup would follow the machine's language settings.
const bool germanTexts = [] {
  // Runs during static initialization, before any test, so every test starts with keys returned
  // unchanged.
  OTSetTranslator([](std::string_view key) { return std::string(key); });
  return true;
}();

}  // namespace

void useGermanTexts() {
  (void)germanTexts;
  // Reinstalls the identity translator after a test has set its own.
  OTSetTranslator([](std::string_view key) { return std::string(key); });
}

TestLoop::TestLoop() : state_(std::make_shared<State>()) {}

OTPostMain TestLoop::poster() const {
  // A weak pointer lets the poster outlive the loop: posts after the loop is gone are dropped
  // instead of touching freed state.
  std::weak_ptr<State> weak = state_;
  return [weak](std::function<void()> work) {
    if (auto state = weak.lock()) {
      {
        std::lock_guard lock(state->mutex);
        state->queue.push_back(std::move(work));
      }
      state->posted.notify_all();
    }
  };
}

bool TestLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Draining first lets done() see the effects of work that is already queued.
    drain();
    if (done()) return true;
    std::unique_lock lock(state_->mutex);
    // After the deadline, done() is asked once more, so a condition met by the last drained work
    // still counts as success.
    if (!state_->posted.wait_until(lock, deadline, [&] { return !state_->queue.empty(); })) return done();
  }
}

void TestLoop::drain() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(state_->mutex);
      // The lock covers only the pop; the work runs unlocked, so it can post more work without
      // deadlocking, and that work runs in the same drain.
      if (state_->queue.empty()) return;
      work = std::move(state_->queue.front());
      state_->queue.pop_front();
    }
    work();
  }
}

void ManualScheduler::after(std::chrono::milliseconds delay, std::function<void()> work) {
  std::lock_guard lock(mutex_);
  pending_.emplace_back(delay, std::move(work));
}

std::vector<std::chrono::milliseconds> ManualScheduler::delays() const {
  std::lock_guard lock(mutex_);
  std::vector<std::chrono::milliseconds> out;
  for (const auto& p : pending_) out.push_back(p.first);
  return out;
}

void ManualScheduler::fireAll() {
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> due;
  {
    std::lock_guard lock(mutex_);
    // Swapping under the lock and running outside it means work scheduled while firing waits for
    // the next fireAll.
    due.swap(pending_);
  }
  for (auto& p : due) p.second();
}

TempDir::TempDir() {
  char pattern[] = "/tmp/orbiterra-search-test-XXXXXX";
  // mkdtemp replaces XXXXXX with a unique name; if it fails, path_ stays empty and the destructor
  // removes nothing.
  char* made = mkdtemp(pattern);
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing in the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // The old value is remembered so the destructor can restore it, or unset the variable if there
  // was none.
  if (const char* old = getenv(name)) {
    had_ = true;
    old_ = old;
  }
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_) setenv(name_.c_str(), old_.c_str(), 1);
  else unsetenv(name_.c_str());
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& bytes) {
  // Creates the parent folders first, so paths inside a fresh TempDir can be written.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> splitNul(const std::string& bytes) {
  std::vector<std::string> out;
  std::string current;
  // Each part must end with a NUL: for "a\0b" only "a" is returned.
  for (char c : bytes) {
    if (c == '\0') {
      out.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return out;
}

OTJson pointFeature(double lon, double lat, OTJson properties) {
  // Coordinates are in longitude, latitude order.
  return OTJson{{"type", "Feature"},
                {"geometry", {{"type", "Point"}, {"coordinates", {lon, lat}}}},
                {"properties", std::move(properties)}};
}

std::string answerOf(const std::vector<OTJson>& features) {
  OTJson root = {{"type", "FeatureCollection"}, {"features", OTJson::array()}};
  for (const OTJson& f : features) root["features"].push_back(f);
  return root.dump();
}

AppHarness::AppHarness(bool routeMode) {
  // The Application Support folder lives inside the test's own TempDir, and the fixed timestamp
  // makes file names predictable.
  applicationSupport = dir / "home/Library/Application Support";
  tempFolder = dir / "tmp";
  std::filesystem::create_directories(tempFolder);
  OTEnvironment env;
  env.postMain = loop.poster();
  env.scheduler = scheduler;
  env.curlPath = FAKE_CURL_PATH;
  env.geocoderBase = "https://photon.test/api/";
  env.runtimePath = FAKE_RUNTIME_PATH;
  env.applicationSupport = applicationSupport;
  env.tempFolder = tempFolder;
  env.timestamp = [] { return std::string("20240102-030405"); };
  app = OTImportApp::create(env, routeMode);
  OTImportApp::Listener listener;
  listener.sheet = [this](const std::string& title, const std::string& text) { sheets.emplace_back(title, text); };
  listener.replyToQuit = [this] { ++quitReplies; };
  listener.reveal = [this](const std::string& path) { revealed.push_back(path); };
  app->setListener(listener);
}

bool AppHarness::searchWithAnswer(const std::string& query, const std::string& answer) {
  std::string output = dir / "curl-output";
  // The file is read by curl through FAKE_CURL_OUTPUT, and the variable stays set until this
  // function returns, after the wait.
  writeText(output, answer + "\n200");
  ScopedEnv curlOutput("FAKE_CURL_OUTPUT", output);
  app->setQueryText(query);
  app->search();
  return loop.runUntil([&] { return !app->searching(); });
}

bool AppHarness::waitForJob() {
  return loop.runUntil([&] { return !app->importing(); });
}
