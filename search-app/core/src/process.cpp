/*
 * Starts child processes with posix_spawn and tracks them, and runs delayed work on one timer
 * thread. Each child has stdin on /dev/null, stdout and stderr either redirected or on /dev/null,
 * every descriptor from 3 up closed, and a reset signal state. A detached watcher thread per child
 * notes its end without reaping, records the wait status, wakes waitForExit and calls onExit.
 * Reaping is delayed while a signalled process group still awaits its SIGKILL, so the group id
 * cannot be reused. OTStopOwnedTask uses both parts: SIGTERM now, SIGKILL after OTForcedKillDelay.
 */
#include "otsearch/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace {

// Raw syscall: a failure gives -1, and then sendSignal always returns false for a child that does
// not lead a group.
int openPidfd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

int sendThroughPidfd(int pidfd, int signal) {
  return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// Destroys only what was initialised, so every early return from spawn releases what it set up.
struct SpawnResources {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  bool haveActions = false;
  bool haveAttributes = false;
  ~SpawnResources() {
    if (haveActions) posix_spawn_file_actions_destroy(&actions);
    if (haveAttributes) posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

// due is a multimap keyed by time: equal due times keep their insertion order, and the earliest is
// always begin().
struct OTTimerThread::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> due;
  bool stopping = false;
  std::thread thread;
};

OTTimerThread::OTTimerThread() : state_(std::make_shared<State>()) {
  // The thread shares the state: work it runs may drop the last reference to this scheduler.
  std::shared_ptr<State> s = state_;
  s->thread = std::thread([s] {
    std::unique_lock lock(s->mutex);
    while (!s->stopping) {
      if (s->due.empty()) {
        s->wake.wait(lock);
        continue;
      }
      auto first = s->due.begin();
      // wait_until re-checks after a notify, so work added with an earlier time is picked up at
      // once.
      if (first->first > std::chrono::steady_clock::now()) {
        s->wake.wait_until(lock, first->first);
        continue;
      }
      std::function<void()> work = std::move(first->second);
      s->due.erase(first);
      // Work runs unlocked, so it may call after(). Clearing it before relocking destroys its
      // captures outside the lock, and those destructors may reach this scheduler.
      lock.unlock();
      work();
      work = nullptr;
      lock.lock();
    }
  });
}

// Pending work is swapped out under the lock and destroyed only at the end of the destructor,
// after the thread has stopped, without the mutex held.
OTTimerThread::~OTTimerThread() {
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> dropped;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    dropped.swap(state_->due);
  }
  state_->wake.notify_all();
  if (!state_->thread.joinable()) return;
  // Destroyed by its own work: the thread ends by itself once that work returns.
  if (state_->thread.get_id() == std::this_thread::get_id()) state_->thread.detach();
  else state_->thread.join();
}

// After the destructor has begun, new work is dropped without notice.
void OTTimerThread::after(std::chrono::milliseconds delay, std::function<void()> work) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return;
    state_->due.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
  }
  state_->wake.notify_all();
}

// On failure, error (when given) receives the strerror text of the code posix_spawn or its setup
// returned, and null is returned.
std::shared_ptr<OTChild> OTChild::spawn(OTSpawnSpec spec, std::string* error) {
  auto fail = [&](int code) -> std::shared_ptr<OTChild> {
    if (error) *error = std::strerror(code);
    return nullptr;
  };
  SpawnResources r;
  if (int e = posix_spawn_file_actions_init(&r.actions)) return fail(e);
  r.haveActions = true;
  if (int e = posix_spawnattr_init(&r.attributes)) return fail(e);
  r.haveAttributes = true;

  posix_spawn_file_actions_addopen(&r.actions, 0, "/dev/null", O_RDONLY, 0);
  if (spec.stdoutFd >= 0) posix_spawn_file_actions_adddup2(&r.actions, spec.stdoutFd, 1);
  else posix_spawn_file_actions_addopen(&r.actions, 1, "/dev/null", O_WRONLY, 0);
  if (spec.stderrFd >= 0) posix_spawn_file_actions_adddup2(&r.actions, spec.stderrFd, 2);
  else posix_spawn_file_actions_addopen(&r.actions, 2, "/dev/null", O_WRONLY, 0);
  // Nothing the app holds open (pipes of other children, log files, sockets) reaches the child.
  posix_spawn_file_actions_addclosefrom_np(&r.actions, 3);
  if (!spec.workDir.empty()) posix_spawn_file_actions_addchdir_np(&r.actions, spec.workDir.c_str());

  // A blocked or ignored SIGTERM would defeat cancelling: the child starts with a clean signal state.
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  // Empty mask plus default disposition for every signal makes the child's handling of SIGTERM the
  // standard one.
  posix_spawnattr_setsigmask(&r.attributes, &none);
  posix_spawnattr_setsigdefault(&r.attributes, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (spec.ownProcessGroup) {
    // Process group 0 makes the child's pid its group id, so kill(-pid) reaches it and everything
    // it starts in that group.
    posix_spawnattr_setpgroup(&r.attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&r.attributes, flags);

  // argv[0] is the path; the pointers refer into spec's strings, which outlive the posix_spawn
  // call.
  std::vector<char*> argv;
  argv.push_back(spec.path.data());
  for (std::string& a : spec.args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  if (int e = posix_spawn(&pid, spec.path.c_str(), &r.actions, &r.attributes, argv.data(), environ)) return fail(e);

  auto child = std::shared_ptr<OTChild>(new OTChild());
  child->pid_ = pid;
  // The child cannot be reaped before the waiter runs, so the pidfd names exactly this process.
  child->pidfd_ = openPidfd(pid);
  child->leadsGroup_ = spec.ownProcessGroup;
  child->onExit_ = std::move(spec.onExit);
  // The watcher thread holds a shared_ptr, so the object lives at least until watch() and its
  // handler have returned.
  std::thread([child] { child->watch(); }).detach();
  return child;
}

// Runs only once no thread holds the child. An ended but unreaped leader exists here only when its
// group was signalled without a SIGKILL.
OTChild::~OTChild() {
  // A signalled group that never got its forced kill: stop what is left before the id is freed.
  if (ended_ && !reaped_) {
    if (groupSignalled_ && !groupKilled_) kill(-pid_, SIGKILL);
    reapLocked();
  }
  if (pidfd_ >= 0) close(pidfd_);
}

void OTChild::watch() {
  // Notes the end without reaping, so the process id stays reserved until reapLocked().
  siginfo_t info{};
  // WNOWAIT leaves a zombie. A non-EINTR error leaves info zeroed, so the status recorded is 0.
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0) {
    if (errno != EINTR) break;
  }
  int status = 0;
  // Rebuilds a classic wait status so the W* macros apply. Exit 3 gives 0x300, death by signal 15
  // gives 15, and a core dump adds 0x80.
  if (info.si_code == CLD_EXITED) status = (info.si_status & 0xff) << 8;
  else if (info.si_code == CLD_KILLED) status = info.si_status & 0x7f;
  else if (info.si_code == CLD_DUMPED) status = (info.si_status & 0x7f) | 0x80;
  std::function<void(const std::shared_ptr<OTChild>&, int)> handler;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    waitStatus_ = status;
    // While a group signal awaits its SIGKILL, the leader stays unreaped so its pid, and with it
    // the group id, stays reserved.
    if (!groupSignalled_ || groupKilled_) reapLocked();
    handler = std::move(onExit_);
    onExit_ = nullptr;
  }
  exited_.notify_all();
  // The handler runs outside the lock and after waiters were woken, so it may call back into this
  // object.
  if (handler) handler(shared_from_this(), status);
}

void OTChild::reapLocked() {
  while (waitpid(pid_, nullptr, 0) < 0) {
    if (errno != EINTR) break;
  }
  reaped_ = true;
}

bool OTChild::isRunning() const {
  std::lock_guard lock(mutex_);
  return !ended_;
}

// A lone child is signalled through its pidfd and only while not ended. A group is signalled even
// after the leader ended, since members may remain, and a SIGKILL also reaps an ended leader.
bool OTChild::sendSignal(int signal) {
  std::lock_guard lock(mutex_);
  if (reaped_) return false;
  if (!leadsGroup_) return !ended_ && pidfd_ >= 0 && sendThroughPidfd(pidfd_, signal) == 0;
  // The unreaped leader holds the group id, so this cannot reach a stranger's group.
  groupSignalled_ = true;
  const bool sent = kill(-pid_, signal) == 0;
  if (signal == SIGKILL) {
    groupKilled_ = true;
    if (ended_) reapLocked();
  }
  return sent;
}

int OTChild::waitForExit() {
  std::unique_lock lock(mutex_);
  exited_.wait(lock, [this] { return ended_; });
  return waitStatus_;
}

// Returns -1 while the child runs or when it ended by a signal.
int OTChild::exitCode() const {
  std::lock_guard lock(mutex_);
  if (!ended_ || !WIFEXITED(waitStatus_)) return -1;
  return WEXITSTATUS(waitStatus_);
}

// The delayed step holds the child, keeping it alive until the forced kill has been sent;
// sendSignal simply fails if it was reaped meanwhile.
void OTStopOwnedTask(const std::shared_ptr<OTChild>& child, OTScheduler& scheduler) {
  if (!child) return;
  child->sendSignal(SIGTERM);
  scheduler.after(OTForcedKillDelay, [child] { child->sendSignal(SIGKILL); });
}
