#pragma once
// What the user reads for a failure: the installer's own message, or for an error of the system
// a German sentence naming the path and the reason.
#include <exception>
#include <string>

namespace installer {

std::string failureText(const std::exception& error);
// The system's error number as a German reason ("keine Berechtigung").
std::string reasonText(int error);

} // namespace installer
