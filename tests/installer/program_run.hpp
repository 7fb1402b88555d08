#pragma once
// A fixture for runs of the real program: a package made with the packaging tool, a marked test
// home and a temporary folder of the test's own (TMPDIR), set back afterwards.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "package.hpp"
#include "support.hpp"

namespace testing_support {

class ProgramRun : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(dir / "tmp");
    const char* old = std::getenv("TMPDIR");
    if (old) formerTmp = old;
    hadTmp = old != nullptr;
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    home = makeTestHome(dir / "home");
  }
  void TearDown() override {
    if (hadTmp) ::setenv("TMPDIR", formerTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

  // A package of the product's small item in dir/pkg, under the name when one is given.
  void package(const std::string& id, const std::string& name = "") {
    installer::Product base = baseProduct(id);
    if (!name.empty()) base.name = name;
    const fs::path source = dir / ("src-" + id);
    fs::remove_all(source);
    const fs::path item = id == "huevane" ? makeRuntime(source) : makeBundle(source);
    fs::remove_all(dir / "pkg");
    orbiterra_package::writePackage(base, {item}, INSTALLER_EXECUTABLE, dir / "pkg");
  }
  installer::CommandResult install() { return runProgram(dir / "pkg/installer", {"--test-home", home.string()}); }

  TempDir dir;
  fs::path home;
  std::string formerTmp;
  bool hadTmp = false;
};

} // namespace testing_support
