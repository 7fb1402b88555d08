#pragma once
// One geocoder request through /usr/bin/curl, delivering its outcome exactly once on the main thread.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "otsearch/process.hpp"

// Posts work to the main thread.
using OTPostMain = std::function<void(std::function<void()>)>;

// Exactly one of answer (success) and failure (a translated text) is meaningful.
struct OTSearchOutcome {
  bool ok = false;
  std::string answer;
  std::string failure;
};

inline constexpr std::size_t OTPhotonReadSize = 65536;
inline constexpr std::size_t OTPhotonAnswerLimit = 1048580;
inline constexpr std::chrono::milliseconds OTPhotonWatchdogDelay{22000};

// curl's command line for one request URL, without the program name.
std::vector<std::string> OTCurlArguments(const std::string& url);

// Turns curl's exit code and output into the outcome (texts translated).
OTSearchOutcome OTMapCurlResult(int exitCode, const std::string& output);

class OTPhotonSearch : public std::enable_shared_from_this<OTPhotonSearch> {
 public:
  using Completion = std::function<void(const OTSearchOutcome&)>;

  OTPhotonSearch(std::string curlPath, OTPostMain postMain, std::shared_ptr<OTScheduler> scheduler);
  // Ends curl and waits for the reader thread: no thread outlives the search.
  ~OTPhotonSearch();
  OTPhotonSearch(const OTPhotonSearch&) = delete;
  OTPhotonSearch& operator=(const OTPhotonSearch&) = delete;

  // Main thread, once: checks the URL, starts curl and returns at once; every outcome arrives
  // through the completion.
  void start(const std::string& url, Completion completion);
  // Delivers an outcome once; false when one was already delivered or the request was cancelled.
  bool finish(OTSearchOutcome outcome);
  // No outcome reaches the completion afterwards unless its delivery was already posted.
  void cancel();

  bool completed() const;
  bool cancelled() const;
  std::shared_ptr<OTChild> task() const;

 private:
  void read(int fd, std::shared_ptr<OTChild> child);
  // Marks the search cancelled and sends curl the signal.
  void stop(int signal);

  std::string curlPath_;
  OTPostMain postMain_;
  std::shared_ptr<OTScheduler> scheduler_;
  mutable std::mutex mutex_;
  bool completed_ = false;
  bool cancelled_ = false;
  std::shared_ptr<OTChild> task_;
  Completion completion_;
  std::thread reader_;
};
