#pragma once
// The one error type the installer raises itself; its message is what the user sees.
#include <stdexcept>
#include <string>

namespace installer {

class InstallError : public std::runtime_error {
public:
  explicit InstallError(const std::string& message) : std::runtime_error(message) {}
  const char* message() const noexcept { return what(); }
};

// Makes the error for a failed check of the installer's own code.
inline InstallError fail(const std::string& message) { return InstallError(message); }

} // namespace installer
