/*
 * Runs one geocoder query by spawning curl with its standard output on a pipe. A reader thread
 * collects the output and maps curl's exit code and trailing HTTP status to an outcome. A
 * scheduler-driven watchdog can end the search early. finish is the single gate: under mutex_ it
 * lets only the first outcome through, and only while not cancelled, then posts the stored
 * completion to the main thread. stop marks the search cancelled and drops the completion, so
 * nothing is delivered after cancel or destruction. start must run on an object owned by a
 * shared_ptr, because the watchdog uses weak_from_this.
 */
#include "otsearch/photon_search.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "otsearch/text.hpp"
#include "otsearch/url.hpp"

// Only HTTPS is allowed, redirects included. Limits are 10 s to connect, 20 s in total and 1 MiB
// of body. --write-out appends a newline and the HTTP status after the body, which OTMapCurlResult
// strips again.
std::vector<std::string> OTCurlArguments(const std::string& url) {
  return {"-q",
          "--silent",
          "--show-error",
          "--fail",
          "--proto",
          "=https",
          "--proto-redir",
          "=https",
          "--connect-timeout",
          "10",
          "--max-time",
          "20",
          "--max-filesize",
          "1048576",
          "--header",
          "Accept: application/json",
          "--user-agent",
          "Orbiterra-Ortsimport/0.5",
          "--write-out",
          "\n%{http_code}",
          "--url",
          url};
}

// These are curl's exit codes: 28 is a timeout, 63 an exceeded --max-filesize, and 22 an HTTP
// error reported because of --fail. On exit 0 the output must end in "\n200". Example:
// `{"features":[]}\n200` yields ok with `{"features":[]}`, while a 204 trailer is a failure.
OTSearchOutcome OTMapCurlResult(int exitCode, const std::string& output) {
  auto failure = [](std::string text) { return OTSearchOutcome{false, {}, std::move(text)}; };
  switch (exitCode) {
    case 0:
      break;
    case 28:
      return failure(OTLocal("Zeitlimit der Ortssuche erreicht. Prüfe die Verbindung und versuche es erneut."));
    case 63:
      return failure(OTLocal("Die Antwort der Ortssuche ist zu groß. Bitte präziser suchen."));
    case 22:
      return failure(OTLocal("Die Ortssuche antwortet gerade nicht. Bitte später erneut versuchen."));
    default:
      return failure(OTLocal("Die Ortssuche ist nicht erreichbar. Prüfe die Verbindung und versuche es erneut."));
  }
  static const std::string suffix = "\n200";
  if (output.size() >= suffix.size() && output.compare(output.size() - suffix.size(), suffix.size(), suffix) == 0) {
    return OTSearchOutcome{true, output.substr(0, output.size() - suffix.size()), {}};
  }
  return failure(OTLocal("Die Ortssuche antwortet gerade nicht. Bitte später erneut versuchen."));
}

OTPhotonSearch::OTPhotonSearch(std::string curlPath, OTPostMain postMain, std::shared_ptr<OTScheduler> scheduler)
    : curlPath_(std::move(curlPath)), postMain_(std::move(postMain)), scheduler_(std::move(scheduler)) {}

// The completion is stored before any check, so the early failures below are delivered through
// finish like any other outcome.
void OTPhotonSearch::start(const std::string& url, Completion completion) {
  {
    std::lock_guard lock(mutex_);
    completion_ = std::move(completion);
  }
  // A URL that is not plain HTTPS never spawns curl.
  if (!OTIsPlainHttpsUrl(OTParseUrl(url))) {
    finish({false, {}, OTLocal("Die Ortssuche braucht eine gültige HTTPS-Adresse.")});
    return;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    finish({false, {}, OTLocal("Der Systemtransport für die Ortssuche konnte nicht gestartet werden.")});
    return;
  }
  OTSpawnSpec spec;
  spec.path = curlPath_;
  spec.args = OTCurlArguments(url);
  spec.stdoutFd = fds[1];
  auto child = OTChild::spawn(std::move(spec));
  // The parent's copy of the write end is closed at once. Otherwise the reader would never see end
  // of file, because this process would still hold a writer.
  close(fds[1]);
  if (!child) {
    close(fds[0]);
    finish({false, {}, OTLocal("Der Systemtransport für die Ortssuche konnte nicht gestartet werden.")});
    return;
  }
  {
    std::lock_guard lock(mutex_);
    task_ = child;
  }
  // The reader belongs to this object and is joined by its destructor; the watchdog holds it only
  // weakly, so a finished search is freed at once and not when the timer fires.
  reader_ = std::thread([this, fd = fds[0], child] { read(fd, child); });
  // The watchdog sends SIGTERM only if its finish won. The reader then hits end of file, waits for
  // curl, and its own finish returns false.
  scheduler_->after(OTPhotonWatchdogDelay, [weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    if (self->finish({false, {}, OTLocal("Zeitlimit der Ortssuche erreicht. Bitte erneut versuchen.")})) {
      if (auto child = self->task()) child->sendSignal(SIGTERM);
    }
  });
}

// stop also sets cancelled_, so the reader delivers no outcome. Joining is needed because the
// reader thread uses this.
OTPhotonSearch::~OTPhotonSearch() {
  // Nobody waits for this answer any more: end curl at once so the reader sees the end of its output.
  stop(SIGKILL);
  if (reader_.joinable()) reader_.join();
}

// Collects output until end of file. A read error or an answer over OTPhotonAnswerLimit sends curl
// SIGTERM and reports that failure instead.
void OTPhotonSearch::read(int fd, std::shared_ptr<OTChild> child) {
  std::string buffer;
  std::string failure;
  std::vector<char> piece(OTPhotonReadSize);
  for (;;) {
    ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = OTLocal("Die Antwort der Ortssuche konnte nicht gelesen werden.");
      break;
    }
    if (n == 0) break;
    if (buffer.size() + static_cast<std::size_t>(n) > OTPhotonAnswerLimit) {
      failure = OTLocal("Die Antwort der Ortssuche ist zu groß. Bitte präziser suchen.");
      break;
    }
    buffer.append(piece.data(), static_cast<std::size_t>(n));
  }
  if (!failure.empty()) child->sendSignal(SIGTERM);
  // The read end is closed before waiting, so a curl still writing after a failure cannot block on
  // a full pipe.
  close(fd);
  child->waitForExit();
  // After a cancel or destruction no outcome is posted; the wait above still ensures the child has
  // ended.
  if (cancelled()) return;
  if (!failure.empty()) {
    finish({false, {}, failure});
    return;
  }
  // exitCode is -1 when curl ended by a signal, which maps to 255 and so to the generic "not
  // reachable" message.
  finish(OTMapCurlResult(child->exitCode() < 0 ? 255 : child->exitCode(), buffer));
}

// Returns true only for the first call on a search not yet cancelled, which is how the watchdog
// knows it should terminate curl. The search is marked completed even when no completion was
// given.
bool OTPhotonSearch::finish(OTSearchOutcome outcome) {
  Completion completion;
  {
    std::lock_guard lock(mutex_);
    if (completed_ || cancelled_) return false;
    completed_ = true;
    completion = std::move(completion_);
    completion_ = nullptr;
  }
  if (completion) {
    postMain_([completion = std::move(completion), outcome = std::move(outcome)] { completion(outcome); });
  }
  return true;
}

void OTPhotonSearch::cancel() { stop(SIGTERM); }

// The child is signalled outside the lock, and the completion is dropped so that any later finish
// returns false.
void OTPhotonSearch::stop(int signal) {
  std::shared_ptr<OTChild> child;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    completion_ = nullptr;
    child = task_;
  }
  if (child) child->sendSignal(signal);
}

bool OTPhotonSearch::completed() const {
  std::lock_guard lock(mutex_);
  return completed_;
}

bool OTPhotonSearch::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

std::shared_ptr<OTChild> OTPhotonSearch::task() const {
  std::lock_guard lock(mutex_);
  return task_;
}
