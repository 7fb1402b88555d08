#pragma once
// The OFX search path in the systemd user environment: the agent file that the user manager reads
// at every login, and `systemctl --user` for the running session.
#include <optional>
#include <string>
#include <string_view>

#include "installer/command.hpp"

namespace installer {

// The same label in every release: the next installation finds the former agent by it.
inline constexpr const char* kAgentLabel = "com.zeltrano.ofxpath";

// The agent file's text for a joined search path. Throws InstallError for a value the user
// environment cannot hold literally ("$" would be expanded, "\" and control characters escaped).
std::string agentFileText(const std::string& searchPath);
// The OFX_PLUGIN_PATH value of an agent file, none when the text has another shape.
std::optional<std::string> agentFileValue(std::string_view text);

class SessionEnvironment {
public:
  explicit SessionEnvironment(CommandRunner& runner, std::string tool = "/usr/bin/systemctl");

  // Whether a user manager answers; when it does, *searchPath is its OFX_PLUGIN_PATH ("" when
  // unset), read from standard output only and only after exit status 0.
  bool read(std::string* searchPath);
  void set(const std::string& value, bool required);
  void unset(bool required);

private:
  CommandRunner& runner_;
  std::string tool_;
};

} // namespace installer
