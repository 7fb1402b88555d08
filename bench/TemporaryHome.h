// Benchmarks that load the plug-in keep its log and preferences out of the user's home.
#pragma once

#include <cstdlib>
#include <filesystem>

inline void useTemporaryHome() {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "orbiterra-bench-home";
  std::filesystem::create_directories(home / "Library");
  setenv("HOME", home.c_str(), 1);
}
