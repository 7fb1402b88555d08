#pragma once
// Starting the search app that ships in the bundle's Resources/tools folder: a new process in a
// session of its own, detached from the host, which the plug-in never waits for.

#include <string>
#include <vector>

namespace searchapp {

// The search app's command line: the program, then "--route" in route mode.
std::vector<std::string> launchArguments(const std::string& app, bool route);

// Starts arguments[0] with the given arguments and the host's environment, in a new session, with
// every descriptor above standard error closed, default signal handling and no blocked signals.
// False when the process could not be started. Launched processes that have ended are reaped at
// the next launch and by reapLaunched.
bool launchDetached(const std::vector<std::string>& arguments);

// Collects the exit status of every launched process that has ended, without waiting.
void reapLaunched();

}  // namespace searchapp
