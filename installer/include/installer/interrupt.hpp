#pragma once
// SIGINT and SIGTERM end a run the way a failure does: the signal is noted, the run stops at its
// next step and the installation is rolled back, so that the home folder keeps its former state.
namespace installer {

// Notes SIGINT and SIGTERM instead of ending the process; a blocked read or wait is interrupted.
void catchInterrupts();
// Whether one of them arrived.
bool interrupted() noexcept;
// Throws the InstallError that names the signal when one arrived, unless a rollback runs.
void stopIfInterrupted();

// While one lives, stopIfInterrupted lets the run go on: a rollback is finished whole.
class Uninterruptible {
public:
  Uninterruptible() noexcept;
  ~Uninterruptible();
  Uninterruptible(const Uninterruptible&) = delete;
  Uninterruptible& operator=(const Uninterruptible&) = delete;
};

} // namespace installer
