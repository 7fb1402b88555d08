#pragma once
// What the user reads for a failure: the installer's own message, or for an error of the system
// a German sentence naming the path and the reason.
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

namespace installer {

std::string failureText(const std::exception& error);
// The system's error number as a German reason ("keine Berechtigung").
std::string reasonText(int error);
// The same error of the file system, raised with the same words, with its paths put through `shown`.
std::filesystem::filesystem_error withPaths(
    const std::filesystem::filesystem_error& error,
    const std::function<std::filesystem::path(const std::filesystem::path&)>& shown);

} // namespace installer
