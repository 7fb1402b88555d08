/*
 * Records SIGINT and SIGTERM instead of letting them end the process, so the run stops only where
 * stopIfInterrupted is called and can roll back there. Only the first signal is kept. While any
 * Uninterruptible object lives, its counter makes stopIfInterrupted return quietly.
 */
#include "installer/interrupt.hpp"

#include <signal.h>

#include <string>

#include "installer/error.hpp"

namespace installer {
namespace {

volatile sig_atomic_t caughtSignal = 0;
int rollbacks = 0;

extern "C" void noteSignal(int number) {
  if (caughtSignal == 0) caughtSignal = number;
}

} // namespace

void catchInterrupts() {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0; // no SA_RESTART: a read on the terminal returns, so the run can stop
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() noexcept { return caughtSignal != 0; }

void stopIfInterrupted() {
  // A signal that arrives during a rollback stays recorded and throws only at the first call after
  // every Uninterruptible is gone.
  if (caughtSignal == 0 || rollbacks > 0) return;
  const std::string name = caughtSignal == SIGINT ? "SIGINT" : caughtSignal == SIGTERM ? "SIGTERM"
                                                                                       : std::to_string(caughtSignal);
  throw fail("Die Installation wurde durch ein Signal (" + name +
             ") unterbrochen. Der vorherige Zustand wurde wiederhergestellt.");
}

Uninterruptible::Uninterruptible() noexcept { ++rollbacks; }
Uninterruptible::~Uninterruptible() { --rollbacks; }

} // namespace installer
