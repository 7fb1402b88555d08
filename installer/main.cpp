// installer: verifies its payload and installs the product for the current user.
#include <cstdlib>
#include <iostream>

#include "installer/road.hpp"

int main(int argc, char** argv) {
  installer::RunContext context;
  context.resource = installer::resourceFolder();
  if (context.resource.empty()) {
    std::cerr << "Installation abgebrochen: Der Ressourcenordner des Installers ist nicht auffindbar.\n";
    return 1;
  }
  context.realHome = installer::userHomeFolder();
  context.tempFolder = installer::temporaryFolder();
  installer::PosixCommandRunner runner;
  const char* searchPath = std::getenv("OFX_PLUGIN_PATH");
  context.install.environmentSearchPath = searchPath ? searchPath : "";
  context.install.runner = &runner;
  installer::TerminalPrompter prompter;
  context.prompter = &prompter;
  context.hostRunning = [] { return installer::hostIsRunning(); };
  context.out = &std::cout;
  context.err = &std::cerr;
  return installer::runInstaller(std::vector<std::string>(argv + 1, argv + argc), context);
}
