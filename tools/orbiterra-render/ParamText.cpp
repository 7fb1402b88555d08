/*
 * Parses command-line text into a value for a parameter, chosen by the parameter's type property.
 * String and custom kinds take the text as it is; booleans take fixed words; choices take option
 * text or an index; numeric and colour kinds go through a table of dimension and integer-only
 * rules, reading comma-separated numbers. Any kind not matched is refused with a message.
 */
#include "ParamText.h"

#include <cmath>
#include <string_view>

#include "command_line.hpp"
#include "ofxParam.h"

namespace render {

namespace {

// Only spaces are trimmed; empty or all-space text fails.
bool number(const std::string& text, double* value) {
  std::size_t start = text.find_first_not_of(' ');
  std::size_t end = text.find_last_not_of(' ');
  if (start == std::string::npos) return false;
  return ot::tool::parseNumber(std::string_view(text).substr(start, end - start + 1), value);
}

// Every piece between commas must be a number, so "1,,2" and a trailing comma fail.
bool numbers(const std::string& text, std::vector<double>* values) {
  values->clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    double v = 0.0;
    if (!number(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), &v)) return false;
    values->push_back(v);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Per kind, how many numbers it takes and whether each must be whole.
struct KindShape {
  const char* kind;
  int dimension;
  bool integer;
};

constexpr KindShape kShapes[] = {
    {kOfxParamTypeDouble, 1, false},    {kOfxParamTypeInteger, 1, true},   {kOfxParamTypeDouble2D, 2, false},
    {kOfxParamTypeInteger2D, 2, true},  {kOfxParamTypeDouble3D, 3, false}, {kOfxParamTypeInteger3D, 3, true},
    {kOfxParamTypeRGB, 3, false},       {kOfxParamTypeRGBA, 4, false},
};

}  // namespace

bool parseParamValue(const ofxhost::PropertyView& param, const std::string& text, ParsedValue* value,
                     std::string* error) {
  const std::string name = param.getString(kOfxPropName);
  const std::string kind = param.getString(kOfxParamPropType);
  auto bad = [&](const std::string& expected) {
    if (error) *error = "Ungueltiger Wert fuer " + name + ": \"" + text + "\" (erwartet: " + expected + ")";
    return false;
  };
  *value = ParsedValue();
  // Taken verbatim, including empty text.
  if (kind == kOfxParamTypeString || kind == kOfxParamTypeCustom) {
    value->isString = true;
    value->text = text;
    return true;
  }
  if (kind == kOfxParamTypeBoolean) {
    // Only these lowercase words: "True" is refused.
    if (text == "true" || text == "on" || text == "yes" || text == "1") {
      value->numbers = {1.0};
    } else if (text == "false" || text == "off" || text == "no" || text == "0") {
      value->numbers = {0.0};
    } else {
      return bad("true oder false");
    }
    return true;
  }
  // Option text is tried first, so with options {"10", "20"} the text "10" picks option 0 while
  // "1" picks option 1 by index.
  if (kind == kOfxParamTypeChoice) {
    const std::vector<std::string> options = param.strings(kOfxParamPropChoiceOption);
    for (std::size_t i = 0; i < options.size(); ++i)
      if (options[i] == text) {
        value->numbers = {static_cast<double>(i)};
        return true;
      }
    double index = 0.0;
    // The index must be whole and inside the list.
    if (!number(text, &index) || index != std::floor(index) || index < 0 ||
        index >= static_cast<double>(options.size()))
      return bad("Optionsnummer 0 bis " + std::to_string(static_cast<int>(options.size()) - 1) + " oder Optionstext");
    value->numbers = {index};
    return true;
  }
  for (const KindShape& shape : kShapes) {
    if (kind != shape.kind) continue;
    std::vector<double> values;
    const bool colour = kind == std::string(kOfxParamTypeRGBA);
    if (!numbers(text, &values)) return bad(std::to_string(shape.dimension) + " Zahl(en), durch Kommas getrennt");
    // Only RGBA gains alpha 1: "0.2,0.4,0.6" becomes {0.2, 0.4, 0.6, 1.0}; RGB still needs exactly
    // three numbers.
    if (colour && values.size() == 3) values.push_back(1.0);
    if (static_cast<int>(values.size()) != shape.dimension)
      return bad(std::to_string(shape.dimension) + " Zahl(en), durch Kommas getrennt");
    for (double v : values)
      if (shape.integer && v != std::floor(v)) return bad("ganze Zahl");
    value->numbers = values;
    return true;
  }
  if (error) *error = "Parameter " + name + " (" + kind + ") nimmt keinen Wert an";
  return false;
}

}  // namespace render
