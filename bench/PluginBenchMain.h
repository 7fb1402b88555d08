// Benchmarks that load the plug-in keep its log and preferences out of the user's home.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

// Runs the benchmarks named on the command line with HOME in a temporary folder.
inline void runWithTemporaryHome(int argc, char** argv) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "orbiterra-bench-home";
  std::filesystem::create_directories(home / "Library");
  setenv("HOME", home.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
