#pragma once
// Child processes: the runner that starts them (replaceable in tests) and `process`.
#include <string>
#include <vector>

namespace installer {

struct CommandResult {
  int status = 0;              // exit status, or the signal's number for a child ended by a signal
  std::string standardOutput;  // raw bytes
  std::string standardError;   // raw bytes
};

class CommandRunner {
public:
  virtual ~CommandRunner() = default;
  // Whether the tool is there to be started at all.
  virtual bool has(const std::string& tool) const = 0;
  // Starts tool with args (tool itself not repeated), waits for it; throws std::system_error
  // when it cannot be started.
  virtual CommandResult run(const std::string& tool, const std::vector<std::string>& args) = 0;
};

// posix_spawn with the installer's environment, working folder and standard input; inherited
// descriptors beyond the standard three are closed in the child.
class PosixCommandRunner : public CommandRunner {
public:
  bool has(const std::string& tool) const override;
  CommandResult run(const std::string& tool, const std::vector<std::string>& args) override;
};

struct ProcessOutput {
  int status = 0;
  std::string standardOutput; // UTF-8; empty when the bytes were no valid UTF-8
  std::string standardError;  // likewise
};

// Runs a tool. With `required` a non-zero status fails with the installer's system-step message.
ProcessOutput process(CommandRunner& runner, const std::string& tool, const std::vector<std::string>& args,
                      bool required = true);

} // namespace installer
