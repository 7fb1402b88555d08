// Turns the text of --set and --key into a parameter value of the parameter's kind.
#pragma once

#include <string>
#include <vector>

#include "ofxhost/Host.h"

namespace render {

struct ParsedValue {
  bool isString = false;
  std::vector<double> numbers;
  std::string text;
};

// Booleans take true/false, on/off, yes/no, 1/0; choices an option index or the exact option text;
// colours and 2D/3D values comma-separated numbers (a colour without alpha gets alpha 1).
bool parseParamValue(const ofxhost::PropertyView& param, const std::string& text, ParsedValue* value,
                     std::string* error);

}  // namespace render
