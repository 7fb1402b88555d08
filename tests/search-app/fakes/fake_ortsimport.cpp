// Stands in for the import runtime: checks both command lines strictly, records what it got and
// behaves as FAKE_RUNTIME_MODE says.
//   FAKE_RUNTIME_RECORD  folder for the record: args (NUL-separated), cwd, fds, signals, pid and
//                        copies of the input files
//   FAKE_RUNTIME_MODE    success (default), missing, nomap, log, hang, ignoreterm, slow, crash,
//                        termfinish (waits for SIGTERM, then writes the whole package and exits 0)
//   FAKE_RUNTIME_LOG     for "log": file whose bytes are printed before exiting with FAKE_RUNTIME_EXIT
//   FAKE_RUNTIME_CHILD   when set, starts a child that waits for a signal (with the runtime's signal
//                        dispositions) and records its pid in "childpid", then marks "forked"
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

volatile sig_atomic_t terminateAsked = 0;
void noteTerminate(int) { terminateAsked = 1; }

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

[[noreturn]] void refuse(const std::string& why) {
  std::printf("FEHLER: falsche Befehlszeile (%s)\n", why.c_str());
  std::exit(64);
}

std::string statusLine(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return line;
  }
  return {};
}

void record(const std::vector<std::string>& args, const std::vector<std::string>& inputs) {
  const char* folder = std::getenv("FAKE_RUNTIME_RECORD");
  if (!folder) return;
  fs::path dir(folder);
  fs::create_directories(dir);
  std::string joined;
  for (const std::string& a : args) joined += a + '\0';
  writeAll(dir / "args", joined);
  writeAll(dir / "cwd", fs::current_path().string());
  std::string fds;
  if (DIR* d = opendir("/proc/self/fd")) {
    int own = dirfd(d);
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
      fds += std::string(e->d_name) + "\n";
    }
    closedir(d);
  }
  writeAll(dir / "fds", fds);
  writeAll(dir / "signals", statusLine("SigBlk:") + "\n" + statusLine("SigIgn:") + "\n");
  writeAll(dir / "pid", std::to_string(getpid()));
  for (const std::string& input : inputs) {
    if (fs::exists(input)) writeAll(dir / fs::path(input).filename(), readAll(input));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool route = !args.empty() && args[0] == "--route";
  std::string output;
  bool withMap = false;
  std::vector<std::string> inputs;
  if (route) {
    if (args.size() != 7 && args.size() != 8) refuse("Anzahl");
    if (args[1] != "--stations" || args[3] != "--output" || args[5] != "--endpoint") refuse("Reihenfolge");
    if (args.size() == 8 && args[7] != "--with-map") refuse("Zusatz");
    withMap = args.size() == 8;
    output = args[4];
    inputs = {args[2]};
  } else {
    if (args.size() != 12 && args.size() != 13) refuse("Anzahl");
    if (args[0] != "--fetch" || args[1] != "--place" || args[3] != "--geocoder-input" || args[5] != "--result-index" ||
        args[6] != "1" || args[7] != "--radius-km" || args[9] != "--output")
      refuse("Reihenfolge");
    if (args.size() == 12 && args[11] != "--osm-api") refuse("Dienst");
    if (args.size() == 13 && args[11] != "--endpoint") refuse("Dienst");
    output = args[10];
    inputs = {args[4], (fs::current_path() / "photon-search.json").string()};
  }
  if (fs::exists(output)) refuse("Ausgabe existiert");
  record(args, inputs);

  std::string mode = std::getenv("FAKE_RUNTIME_MODE") ? std::getenv("FAKE_RUNTIME_MODE") : "success";
  std::printf("Import beginnt\n");
  std::fflush(stdout);
  if (mode == "ignoreterm") {
    signal(SIGTERM, SIG_IGN);
    // Tells the test that SIGTERM can no longer end this process.
    if (const char* dir = std::getenv("FAKE_RUNTIME_RECORD")) writeAll(fs::path(dir) / "ignoring", "1");
  }
  if (std::getenv("FAKE_RUNTIME_CHILD")) {
    const pid_t child = fork();
    if (child == 0) {
      for (;;) pause();
    }
    if (const char* dir = std::getenv("FAKE_RUNTIME_RECORD")) {
      writeAll(fs::path(dir) / "childpid", std::to_string(child));
      writeAll(fs::path(dir) / "forked", "1");
    }
  }
  if (mode == "termfinish") {
    // SIGTERM stays blocked except inside sigsuspend, so it cannot slip in before the wait.
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, &old);
    signal(SIGTERM, noteTerminate);
    if (const char* dir = std::getenv("FAKE_RUNTIME_RECORD")) writeAll(fs::path(dir) / "waiting", "1");
    while (!terminateAsked) sigsuspend(&old);
  }
  if (mode == "hang" || mode == "ignoreterm") {
    for (;;) pause();
  }
  if (mode == "crash") std::abort();
  if (mode == "slow") usleep(300 * 1000);
  if (mode == "log") {
    std::string log = readAll(std::getenv("FAKE_RUNTIME_LOG"));
    std::fwrite(log.data(), 1, log.size(), stdout);
    const char* code = std::getenv("FAKE_RUNTIME_EXIT");
    return code ? std::atoi(code) : 1;
  }
  fs::path out(output);
  fs::create_directories(out);
  if (route) {
    writeAll(out / "route.otd", "OTD1 route");
    if (mode != "missing") writeAll(out / "stations.otd", "OTD1 stations");
    if (withMap && mode != "nomap") writeAll(out / "basemap" / "origin.otd", "OTD1 origin");
  } else if (mode != "missing") {
    for (const char* layer : {"origin", "roads", "water", "parks", "buildings", "places"}) {
      writeAll(out / (std::string(layer) + ".otd"), std::string("OTD1 ") + layer);
    }
  }
  std::printf("Import fertig\n");
  return 0;
}
