// installer: verifies its payload and installs the product for the current user.
#include <cstdlib>
#include <iostream>
#include <string>

#include "installer/interrupt.hpp"
#include "installer/road.hpp"

namespace {

const char* const kUsage =
    "Aufruf:\n"
    "  installer                      installiert das Paket für den angemeldeten Benutzer, nach Rückfrage\n"
    "                                 im Terminal (ohne Administratorrechte)\n"
    "  installer --verify-payload     prüft das Paket, ohne etwas zu installieren\n"
    "  installer --test-home ORDNER   installiert zum Testen in einen markierten Testordner\n"
    "  installer --help, -h           zeigt diese Hilfe\n";

} // namespace

// Fills a RunContext with the platform's real folders, command runner, prompter and streams, then
// hands the arguments to runInstaller.
int main(int argc, char** argv) {
  // Help needs no payload: it works from anywhere, also without the Resources folder.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage << std::flush;
    return 0;
  }
  // Set up before anything is read or spawned, so that SIGINT or SIGTERM from here on is noted and
  // leads to a rollback instead of ending the process.
  installer::catchInterrupts();
  installer::RunContext context;
  context.resource = installer::resourceFolder();
  // Without the Resources folder no mode but help can work, so the run ends with status 1 before
  // any check.
  if (context.resource.empty()) {
    std::cerr << "Installation abgebrochen: Der Ressourcenordner des Installers ist nicht auffindbar.\n";
    return 1;
  }
  context.realHome = installer::userHomeFolder();
  context.tempFolder = installer::temporaryFolder();
  installer::PosixCommandRunner runner;
  // An unset variable becomes the empty string that InstallSettings expects.
  const char* searchPath = std::getenv("OFX_PLUGIN_PATH");
  context.install.environmentSearchPath = searchPath ? searchPath : "";
  context.install.runner = &runner;
  installer::TerminalPrompter prompter;
  context.prompter = &prompter;
  context.hostRunning = [] { return installer::hostIsRunning(); };
  context.out = &std::cout;
  context.err = &std::cerr;
  // The program name is dropped, and runInstaller's result (0 or 1) becomes the exit status.
  return installer::runInstaller(std::vector<std::string>(argv + 1, argv + argc), context);
}
