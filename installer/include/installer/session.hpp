#pragma once
// The OFX search path in the systemd user environment: the agent file that the user manager reads
// at every login, and `systemctl --user` for the running session.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/command.hpp"

namespace installer {

// The same label in every release: the next installation finds the former agent by it.
inline constexpr const char* kAgentLabel = "com.zeltrano.ofxpath";

// What a former agent file holds: the values it gives OFX_PLUGIN_PATH, and its other lines
// (comments, other variables, lines of other forms), which a new file keeps as they were.
struct FormerAgent {
  std::vector<std::string> values;
  std::string linesBefore; // before its first assignment of OFX_PLUGIN_PATH, each with its line feed
  std::string linesAfter;  // after it, further assignments left out
  bool assignmentSeen = false;
};

// The agent file's text for a joined search path, with the former file's other lines around it.
// Throws InstallError for a value the user environment cannot hold literally ("$" would be
// expanded, "\" and control characters escaped).
std::string agentFileText(const std::string& searchPath, const FormerAgent& former = {});
// The OFX_PLUGIN_PATH value of an agent file, none when the text has another shape.
std::optional<std::string> agentFileValue(std::string_view text);
// Reads a former agent file; $HOME and ${HOME} stand for home. Throws InstallError naming the
// file and the line for a value that holds anything else the user manager would expand.
FormerAgent readFormerAgent(std::string_view text, const std::string& home, const std::string& shownPath);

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
