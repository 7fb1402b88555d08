/*
 * Opens the test plug-in module through ofxhost::Bundle and checks it from outside with nm and
 * dlopen. The checks cover which symbols the module exports, which paths open, and that closing a
 * bundle really removes the module from the process. The last test shows describe refuses any
 * context other than the generator.
 */
#include <dlfcn.h>

#include <cstdio>
#include <set>

#include "Fixture.h"

namespace {

// Runs a shell command and returns its standard output, or an empty string if popen fails; fgets
// reads 256-byte pieces, which are joined, so longer lines still arrive whole.
std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  return output;
}

}  // namespace

// The module exports the two OFX entry points and nothing else: no unique symbols that would keep it loaded.
TEST(OfxBundle, ExportsOnlyTheTwoEntryPoints) {
  // The path is single-quoted for the shell, and each nm output line ends in the symbol name after
  // its last space.
  const std::string output = run(std::string("nm -D --defined-only '") + COLOURFILL_BINARY + "'");
  std::set<std::string> symbols;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find('\n', start);
    const std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The name is the text after the last space; a line with no space adds nothing, and a last
    // line without a newline is taken up to npos.
    const std::size_t space = line.rfind(' ');
    if (space != std::string::npos) symbols.insert(line.substr(space + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Any export beyond these two names fails the comparison.
  EXPECT_EQ(symbols, (std::set<std::string>{"OfxGetNumberOfPlugins", "OfxGetPlugin"}));
}

TEST(OfxBundle, OpensTheFolderOrTheBinary) {
  for (const char* path : {COLOURFILL_BUNDLE, COLOURFILL_BINARY}) {
    SCOPED_TRACE(path);
    std::string error;
    auto bundle = ofxhost::Bundle::open(path, &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->pluginCount(), 1u);
    EXPECT_TRUE(bundle->find("org.orbiterra.test.colourfill"));
    EXPECT_FALSE(bundle->find("org.orbiterra.other"));
  }
}

TEST(OfxBundle, MissingOrForeignPathsGiveAMessage) {
  // A path that doesn't exist, the bundle's own Contents folder and a plain text file must each
  // fail with a non-empty message.
  for (const std::string& path : {std::string("/nonexistent/X.ofx.bundle"), std::string(COLOURFILL_BUNDLE) + "/Contents",
                                 std::string("/etc/hostname")}) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_FALSE(ofxhost::Bundle::open(path, &error));
    EXPECT_FALSE(error.empty());
  }
}

// Each round loads, uses and unloads the plug-in; closing the bundle really unloads the module, since
// nothing in it pins it in memory.
TEST(OfxBundle, LoadUnloadAndLoadAgain) {
  // Two rounds show the module loads again after a full unload.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::string binary;
    {
      std::string error;
      auto bundle = ofxhost::Bundle::open(COLOURFILL_BUNDLE, &error);
      ASSERT_TRUE(bundle) << error;
      binary = bundle->binaryPath();
      ofxhost::Plugin plugin = bundle->plugin(0);
      ASSERT_EQ(plugin.load(), kOfxStatOK);
      ASSERT_EQ(plugin.describe(), kOfxStatOK);
      {
        OfxStatus status = kOfxStatFailed;
        auto instance = plugin.createInstance({}, &status);
        ASSERT_EQ(status, kOfxStatOK);
        ofxhost::Image image(1, 1, ofxhost::Depth::Byte);
        EXPECT_EQ(instance->render(0, image), kOfxStatOK);
      }
      EXPECT_EQ(plugin.unload(), kOfxStatOK);
      EXPECT_FALSE(plugin.isLoaded());
      // RTLD_NOLOAD returns a handle only if the module is already resident, without loading it;
      // the dlclose balances the count that call added.
      void* loaded = dlopen(binary.c_str(), RTLD_NOW | RTLD_NOLOAD);
      ASSERT_NE(loaded, nullptr);
      dlclose(loaded);
    }
    // Once the bundle is destroyed at the closing brace, the same probe must find the module gone.
    EXPECT_EQ(dlopen(binary.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  }
}

TEST(OfxBundle, OnlyTheGeneratorContextIsDescribed) {
  std::string error;
  auto bundle = ofxhost::Bundle::open(COLOURFILL_BUNDLE, &error);
  ofxhost::Plugin plugin = bundle->plugin(0);
  ASSERT_EQ(plugin.load(), kOfxStatOK);
  // The plug-in declares only the generator context, so describing in the filter context returns
  // ErrUnsupported.
  EXPECT_EQ(plugin.describe(kOfxImageEffectContextFilter), kOfxStatErrUnsupported);
}

