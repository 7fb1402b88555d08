/*
 * Turns the render tool's arguments into an Arguments value, one option at a time, checking each
 * value's range as it is read and keeping --set, --key and --press in the order given. The output
 * pattern is checked while parsing by expanding it for the first frame, so a bad pattern fails
 * before any rendering. formatFramePath does that expansion and is also what a caller uses for
 * each frame's path.
 */
#include "Arguments.h"

#include <cstdint>

#include "command_line.hpp"
#include "ot/image_size.hpp"

namespace render {

namespace {

// Sizes within +-10^9, so that size arithmetic cannot overflow.
bool parseInt(const std::string& text, int* value) {
  // Read as a 32-bit integer and then held to within 10^9; side lengths are narrowed further to 1
  // .. kMaxImageSide by the caller.
  int32_t v = 0;
  if (!ot::tool::parseInteger(text, &v) || v < -1000000000 || v > 1000000000) return false;
  *value = v;
  return true;
}

// Frame numbers: any 32-bit integer, as hosts count frames.
bool parseFrame(const std::string& text, int64_t* frame) {
  // Any value that fits 32 bits is accepted and widened to 64 bits.
  int32_t v = 0;
  if (!ot::tool::parseInteger(text, &v)) return false;
  *frame = v;
  return true;
}

using ot::tool::parseNumber;

// Frame rates a film can have; beyond them frame times turn infinite or lose their meaning.
constexpr double kMinFps = 0.01;
constexpr double kMaxFps = 1000.0;

bool fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

std::string usage() {
  return "Aufruf:\n"
         "  orbiterra-render BUNDLE --list\n"
         "  orbiterra-render BUNDLE --describe [--plugin ID]\n"
         "  orbiterra-render BUNDLE [--plugin ID] --size BxH --frames A-B --fps N --depth 8|16|float\n"
         "                   [--set id=wert ...] [--key id@bild=wert ...] [--press knopf ...]\n"
         "                   --out pfad/bild-%04d.png\n";
}

bool parseArguments(const std::vector<std::string>& args, Arguments* out, std::string* error) {
  Arguments a;
  bool modeGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Advances i past the value, so the value is never read again as an option or bundle; false
    // when the option is the last argument.
    auto next = [&](std::string* value) {
      if (i + 1 >= args.size()) return false;
      *value = args[++i];
      return true;
    };
    std::string value;
    if (arg == "--list" || arg == "--describe") {
      // A mode may be given once, so even "--list --list" is refused.
      if (modeGiven) return fail(error, "--list und --describe schliessen sich aus");
      a.mode = arg == "--list" ? Mode::List : Mode::Describe;
      modeGiven = true;
    } else if (arg == "--plugin") {
      if (!next(&a.plugin)) return fail(error, "--plugin braucht eine Kennung");
    } else if (arg == "--size") {
      if (!next(&value)) return fail(error, "--size braucht BREITExHOEHE");
      // Split at the first 'x': "1920x1080" gives width 1920 and height 1080.
      const std::size_t x = value.find('x');
      if (x == std::string::npos || !parseInt(value.substr(0, x), &a.width) ||
          !parseInt(value.substr(x + 1), &a.height) || a.width < 1 || a.height < 1 || a.width > ot::kMaxImageSide ||
          a.height > ot::kMaxImageSide)
        return fail(error, "Ungueltige Groesse: " + value + " (je Seite 1 bis " +
                               std::to_string(ot::kMaxImageSide) + " Pixel)");
    } else if (arg == "--frames") {
      if (!next(&value)) return fail(error, "--frames braucht A-B");
      // The search starts at index 1 so that a leading minus belongs to the first frame: "-5-10"
      // splits at index 2 into -5 and 10, "-5" alone is the single frame -5, and "7" sets both
      // ends to 7.
      const std::size_t dash = value.find('-', 1);
      if (dash == std::string::npos) {
        if (!parseFrame(value, &a.firstFrame)) return fail(error, "Ungueltiger Bildbereich: " + value);
        a.lastFrame = a.firstFrame;
      } else if (!parseFrame(value.substr(0, dash), &a.firstFrame) ||
                 !parseFrame(value.substr(dash + 1), &a.lastFrame) || a.lastFrame < a.firstFrame) {
        return fail(error, "Ungueltiger Bildbereich: " + value);
      }
    } else if (arg == "--fps") {
      // Written as a negated range test, so a NaN, which fails both comparisons, is refused too.
      if (!next(&value) || !parseNumber(value, &a.fps) || !(a.fps >= kMinFps && a.fps <= kMaxFps))
        return fail(error, "Ungueltige Bildrate: " + value + " (0.01 bis 1000 Bilder je Sekunde)");
    } else if (arg == "--depth") {
      if (!next(&value)) return fail(error, "--depth braucht 8, 16 oder float");
      if (value == "8") {
        a.depth = ofxhost::Depth::Byte;
      } else if (value == "16") {
        a.depth = ofxhost::Depth::Short;
      } else if (value == "float") {
        a.depth = ofxhost::Depth::Float;
      } else {
        return fail(error, "Ungueltige Bittiefe: " + value + " (8, 16 oder float)");
      }
    } else if (arg == "--set") {
      if (!next(&value)) return fail(error, "--set braucht id=wert");
      const std::size_t eq = value.find('=');
      // The id must not be empty; the value may be, as in "id=".
      if (eq == std::string::npos || eq == 0) return fail(error, "Ungueltige Zuweisung: " + value + " (id=wert)");
      a.assignments.push_back({value.substr(0, eq), value.substr(eq + 1), false, 0.0});
    } else if (arg == "--key") {
      if (!next(&value)) return fail(error, "--key braucht id@bild=wert");
      const std::size_t at = value.find('@');
      const std::size_t eq = value.find('=', at == std::string::npos ? 0 : at);
      double frame = 0.0;
      if (at == std::string::npos || at == 0 || eq == std::string::npos ||
          !parseNumber(value.substr(at + 1, eq - at - 1), &frame))
        return fail(error, "Ungueltiger Schluessel: " + value + " (id@bild=wert)");
      a.assignments.push_back({value.substr(0, at), value.substr(eq + 1), true, frame});
    } else if (arg == "--press") {
      if (!next(&value) || value.empty()) return fail(error, "--press braucht die id eines Knopfes");
      a.assignments.push_back({value, "", false, 0.0, true});
    } else if (arg == "--out") {
      if (!next(&a.outPattern)) return fail(error, "--out braucht ein Dateimuster");
    } else if (!arg.empty() && arg[0] == '-') {
      // Every other argument starting with '-' is an option, so it never becomes the bundle.
      return fail(error, "Unbekannte Option: " + arg);
    } else if (a.bundle.empty()) {
      a.bundle = arg;
    } else {
      return fail(error, "Mehr als ein Bundle angegeben: " + arg);
    }
  }
  // Output is needed only for rendering; --list and --describe ignore it.
  if (a.bundle.empty()) return fail(error, "Kein Bundle angegeben");
  if (a.mode == Mode::Render && a.outPattern.empty()) return fail(error, "--out fehlt");
  if (a.mode == Mode::Render) {
    std::string path;
    // The expanded path is thrown away; only a failure matters here.
    if (!formatFramePath(a.outPattern, a.firstFrame, &path, error)) return false;
  }
  *out = a;
  return true;
}

bool formatFramePath(const std::string& pattern, int64_t frame, std::string* path, std::string* error) {
  std::string result;
  int conversions = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      result += pattern[i];
      continue;
    }
    // "%%" becomes one '%' and is not counted as a conversion.
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      result += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    // An optional '0' flag, then a width of at most two digits: "%04d" gives zero padding and
    // width 4.
    const bool zero = j < pattern.size() && pattern[j] == '0';
    if (zero) ++j;
    int width = 0;
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && width < 100)
      width = width * 10 + (pattern[j++] - '0');
    // Anything other than 'd' after the flag and width fails, so "%s", "%x", "%-4d", a trailing
    // '%' and a width of 100 or more are refused.
    if (j >= pattern.size() || pattern[j] != 'd' || width >= 100)
      return fail(error, "Ungueltiges Dateimuster (erlaubt ist genau ein %d, z. B. %04d): " + pattern);
    // Digits of the magnitude; the sign is counted in the width and placed before the padding.
    // Frame -7 with "%04d": digits "7", room 3, "007", result "-007". Frame 12 with "%4d" gives "
    // 12".
    std::string digits = std::to_string(frame < 0 ? -frame : frame);
    const std::size_t room = static_cast<std::size_t>(width) - (frame < 0 ? 1 : 0);
    if (digits.size() < room && width > 0) digits.insert(0, room - digits.size(), zero ? '0' : ' ');
    result += (frame < 0 ? "-" : "") + digits;
    ++conversions;
    i = j;
  }
  // A pattern with no conversion passes and names the same file for every frame.
  if (conversions > 1) return fail(error, "Ungueltiges Dateimuster (mehr als ein %d): " + pattern);
  *path = result;
  return true;
}

}  // namespace render
