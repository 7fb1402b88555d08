#pragma once
// Test doubles for the search app: a main queue run by the test, a scheduler fired by hand, and a
// private home and temporary folder per test.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "otsearch/app.hpp"

// The main thread's queue, drained by the test itself.
class TestLoop {
 public:
  TestLoop();
  OTPostMain poster() const;
  // Runs posted work until `done` holds; false on time-out.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Runs what is posted now, without waiting.
  void drain();

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> queue;
  };
  std::shared_ptr<State> state_;
};

// Delayed work that runs only when the test fires it.
class ManualScheduler final : public OTScheduler {
 public:
  void after(std::chrono::milliseconds delay, std::function<void()> work) override;
  std::vector<std::chrono::milliseconds> delays() const;
  // Runs and forgets everything scheduled so far.
  void fireAll();

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> pending_;
};

// A fresh folder under /tmp, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// OTLocal returns the German keys unchanged (the default for every test).
void useGermanTexts();

std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& bytes);
// Arguments recorded NUL-separated.
std::vector<std::string> splitNul(const std::string& bytes);

// A geocoder feature at a point, with properties.
OTJson pointFeature(double lon, double lat, OTJson properties);
// A geocoder answer with these features.
std::string answerOf(const std::vector<OTJson>& features);

// One app over fakes: fake curl, fake runtime, a private Application Support and temporary folder.
struct AppHarness {
  explicit AppHarness(bool routeMode = false);
  // Runs a search whose answer the fake curl prints, and waits for it to be applied.
  bool searchWithAnswer(const std::string& query, const std::string& answer);
  // Waits until the running job has completed.
  bool waitForJob();
  std::string dataFolder() const { return applicationSupport + "/Orbiterra"; }

  TempDir dir;
  TestLoop loop;
  std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
  std::string applicationSupport;
  std::string tempFolder;
  std::shared_ptr<OTImportApp> app;
  std::vector<std::pair<std::string, std::string>> sheets;
  int quitReplies = 0;
  std::vector<std::string> revealed;
};
