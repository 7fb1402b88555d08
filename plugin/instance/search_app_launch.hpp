#pragma once
// Starting the search app that ships in the bundle's Resources/tools folder: a new process in a
// session of its own, detached from the host, which the plug-in never waits for and never has
// to reap.

#include <string>
#include <vector>

namespace searchapp {

// The search app's command line: the program, then "--route" in route mode.
std::vector<std::string> launchArguments(const std::string& app, bool route);

// Starts arguments[0] with the given arguments and the host's environment, in a new session, with
// every descriptor above standard error closed, default signal handling and no blocked signals.
// False when the process could not be started. Returns once the process has started; it is not a
// child of the caller, so the caller leaves nothing to reap.
bool launchDetached(const std::vector<std::string>& arguments);

}  // namespace searchapp
