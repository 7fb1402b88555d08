#pragma once
// The installer's entry: modes, checks before anything is written, the private temporary folder,
// verification, installation, the final report and how errors reach the user.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "installer/install.hpp"

namespace installer {

namespace fs = std::filesystem;

// A modal question or message. True exactly when the first answer ("Installieren" or "OK") ended it.
class Prompter {
public:
  virtual ~Prompter() = default;
  virtual bool alert(const std::string& title, const std::string& body, bool installButton) = 0;
};

// Asks on the terminal, never on standard output; without a terminal nothing is confirmed.
class TerminalPrompter : public Prompter {
public:
  explicit TerminalPrompter(std::string device = "/dev/tty") : device_(std::move(device)) {}
  bool alert(const std::string& title, const std::string& body, bool installButton) override;

private:
  std::string device_;
};

// Whether the host runs: a process whose executable name is "resolve".
bool hostIsRunning(const fs::path& procRoot = "/proc");

struct RunContext {
  fs::path resource;   // holds product.json, payload.zip, payload-manifest.json
  fs::path realHome;   // the user's home folder from the password database
  fs::path tempFolder; // TMPDIR, else /tmp
  InstallSettings install;
  Prompter* prompter = nullptr;
  std::function<bool()> hostRunning;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
};

// One run; gives the exit status (0 after a completed, declined or refused run, 1 after an error).
int runInstaller(const std::vector<std::string>& args, RunContext& context);

// The platform's answers for a real run.
fs::path resourceFolder();  // "Resources" beside the executable
fs::path userHomeFolder();  // from the password database
fs::path temporaryFolder(); // TMPDIR, else /tmp

} // namespace installer
