#pragma once
// Child processes and delayed work of the search app.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Runs work on a background thread after a delay.
class OTScheduler {
 public:
  virtual ~OTScheduler() = default;
  virtual void after(std::chrono::milliseconds delay, std::function<void()> work) = 0;
};

// One timer thread. Destroying it drops what has not run yet and joins the thread, so no timer
// outlives the scheduler; work holds its own references to what it touches.
class OTTimerThread final : public OTScheduler {
 public:
  OTTimerThread();
  ~OTTimerThread() override;
  OTTimerThread(const OTTimerThread&) = delete;
  OTTimerThread& operator=(const OTTimerThread&) = delete;
  void after(std::chrono::milliseconds delay, std::function<void()> work) override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

struct OTSpawnSpec {
  std::string path;                // executable, run without a shell
  std::vector<std::string> args;   // arguments after the program name
  std::string workDir;             // empty: the caller's
  int stdoutFd = -1;               // -1: the null device
  int stderrFd = -1;               // -1: the null device
  // The child leads a process group of its own, and signals reach everything it started in it.
  bool ownProcessGroup = false;
  // Runs once on the waiter thread after the child has been reaped, with the child and its wait status.
  std::function<void(const std::shared_ptr<class OTChild>& child, int waitStatus)> onExit;
};

// A running or finished child. It is started with no inherited descriptor but 0, 1 and 2, an empty
// signal mask and default signal dispositions. Signals go through a pidfd, so a reaped child's
// reused process id is never hit. A waiter thread notes its end and reaps it; the waiter holds the
// object until then. A group leader that was signalled stays unreaped after its end until SIGKILL
// has gone to its group (or the object is destroyed): its reserved id keeps the group id from
// being reused while what it left behind may still need stopping.
class OTChild : public std::enable_shared_from_this<OTChild> {
 public:
  // Starts the child; on failure returns null and sets `error` to the system's description.
  static std::shared_ptr<OTChild> spawn(OTSpawnSpec spec, std::string* error = nullptr);

  ~OTChild();
  OTChild(const OTChild&) = delete;
  OTChild& operator=(const OTChild&) = delete;

  pid_t pid() const { return pid_; }
  bool isRunning() const;
  // Sends a signal to the child, or to its whole group when it leads one, while the child has not
  // been reaped; false when it is gone or sending failed.
  bool sendSignal(int signal);
  // Blocks until the child has been reaped; returns its wait status.
  int waitForExit();
  // Exit code, or -1 when the child ended by a signal or still runs.
  int exitCode() const;

 private:
  OTChild() = default;
  void watch();
  void reapLocked();

  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool leadsGroup_ = false;
  mutable std::mutex mutex_;
  std::condition_variable exited_;
  bool ended_ = false;
  bool reaped_ = false;
  bool groupSignalled_ = false;
  bool groupKilled_ = false;
  int waitStatus_ = 0;
  std::function<void(const std::shared_ptr<OTChild>&, int)> onExit_;
};

// Asks the child (and its group) to end with SIGTERM and sends SIGKILL 2 seconds later.
void OTStopOwnedTask(const std::shared_ptr<OTChild>& child, OTScheduler& scheduler);

inline constexpr std::chrono::milliseconds OTForcedKillDelay{2000};
