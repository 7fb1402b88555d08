// The command line of orbiterra-render.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ofxhost/Host.h"

namespace render {

enum class Mode { List, Describe, Render };

// One --set, --key or --press, applied in command-line order.
struct Assignment {
  std::string param;
  std::string value;
  bool keyed = false;
  double frame = 0.0;
  bool press = false;  // a push button, pressed as a user would
};

struct Arguments {
  std::string bundle;
  std::string plugin;  // identifier; empty for the first plug-in
  Mode mode = Mode::Render;
  int width = 1920;
  int height = 1080;
  // Any 32-bit frame numbers, held wider so that counting past the last one cannot overflow.
  int64_t firstFrame = 0;
  int64_t lastFrame = 0;
  double fps = 24.0;
  ofxhost::Depth depth = ofxhost::Depth::Byte;
  std::vector<Assignment> assignments;  // in command-line order
  std::string outPattern;
};

// Parses argv[1..]; false with a message for a malformed command line.
bool parseArguments(const std::vector<std::string>& args, Arguments* out, std::string* error);

// Expands an output pattern holding exactly one integer conversion such as %04d ("%%" is a percent
// sign). False with a message for any other conversion, so no outside text acts as a format.
bool formatFramePath(const std::string& pattern, int64_t frame, std::string* path, std::string* error);

std::string usage();

}  // namespace render
