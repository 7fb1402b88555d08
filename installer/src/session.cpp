/*
 * Reads and writes OFX_PLUGIN_PATH in two places: the systemd user manager's environment, through
 * the tool run with --user show-environment, set-environment and unset-environment, and an
 * assignment file. agentFileValue and readFormerAgent split such a file with eachLine and decode
 * the variable's value with decodeValue. readFormerAgent keeps every other line in FormerAgent,
 * and agentFileText writes the file back with one quoted assignment between those lines.
 * SessionEnvironment::read scans show-environment output after undoing $'...' quoting. Any value
 * whose meaning cannot be worked out here is refused rather than guessed.
 */
#include "installer/session.hpp"

#include <cstdint>

#include "installer/error.hpp"

namespace installer {
namespace {

const std::string kVariable = "OFX_PLUGIN_PATH";

// Returns an empty string for all-blank text; "  a b \n" becomes "a b".
std::string trimmed(std::string_view text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

// Encodes a code point as 1 to 4 UTF-8 bytes; for example 0xE9 becomes 0xC3 (0xC0 | 0xE9 >> 6)
// followed by 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// -1 marks a character that is not a hex digit, and the caller stops reading digits there.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// systemctl show-environment prints an assignment with special characters as $'...' with C escapes.
std::string unquoteShellLine(std::string_view line) {
  // Lines not in $'...' form pass through unchanged; "$''" is the shortest quoted form, at 3
  // characters.
  if (line.size() < 3 || line.substr(0, 2) != "$'" || line.back() != '\'') return std::string(line);
  std::string_view body = line.substr(2, line.size() - 3);
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    // A backslash that is the body's last character is kept as a literal backslash.
    if (body[i] != '\\' || i + 1 == body.size()) {
      out += body[i];
      continue;
    }
    const char c = body[++i];
    switch (c) {
    case 'a': out += '\a'; break;
    case 'b': out += '\b'; break;
    case 'f': out += '\f'; break;
    case 'n': out += '\n'; break;
    case 'r': out += '\r'; break;
    case 't': out += '\t'; break;
    case 'v': out += '\v'; break;
    case 'x': case 'u': case 'U': {
      const size_t digits = c == 'x' ? 2 : c == 'u' ? 4 : 8;
      std::uint32_t code = 0;
      size_t used = 0;
      while (used < digits && i + 1 < body.size() && hexValue(body[i + 1]) >= 0) {
        code = code * 16 + static_cast<std::uint32_t>(hexValue(body[++i]));
        ++used;
      }
      if (c == 'x') out += static_cast<char>(code);
      else appendUtf8(out, code);
      break;
    }
    default:
      // An octal escape reads up to three digits: \101 gives 1*64 + 0*8 + 1 = 65, which is 'A'.
      if (c >= '0' && c <= '7') {
        std::uint32_t code = static_cast<std::uint32_t>(c - '0');
        for (int k = 0; k < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7'; ++k)
          code = code * 8 + static_cast<std::uint32_t>(body[++i] - '0');
        out += static_cast<char>(code);
      } else {
        out += c; // \\ \' \" and any other escaped character stand for themselves
      }
    }
  }
  return out;
}

} // namespace

// Builds the new file: the former lines before, a single double-quoted assignment, then the former
// lines after. A path a"b is written as OFX_PLUGIN_PATH="a\"b".
std::string agentFileText(const std::string& searchPath, const FormerAgent& former) {
  for (const char c : searchPath) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '$' || c == '\\' || u < 0x20 || u == 0x7F)
      throw fail("Der OFX-Suchpfad enthält Zeichen, die die systemd-Benutzerumgebung nicht unverändert übernimmt "
                 "($, \\ oder Steuerzeichen). Bitte OFX_PLUGIN_PATH prüfen: " + searchPath);
  }
  // Double quotes keep blanks and "#" literal; inside them only " and ` need a backslash.
  std::string quoted;
  for (const char c : searchPath) {
    if (c == '"' || c == '`') quoted += '\\';
    quoted += c;
  }
  // linesBefore and linesAfter already end every line with a newline, as readFormerAgent builds
  // them.
  return former.linesBefore + kVariable + "=\"" + quoted + "\"\n" + former.linesAfter;
}

namespace {

// Characters that can continue a variable name, so that $HOMEDIR is not taken for $HOME.
bool isNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A "$HOME" or "${HOME}" at text[i] (with home given): its length, else 0.
size_t homeReference(std::string_view text, size_t i, const std::string* home) {
  // With no home given, as in agentFileValue, every reference yields 0 and the caller refuses the
  // value.
  if (!home) return 0;
  if (text.substr(i, 7) == "${HOME}") return 7;
  // "$HOME/x" matches with length 5, while "$HOMES" gives 0.
  if (text.substr(i, 5) == "$HOME" && (i + 5 == text.size() || !isNameCharacter(text[i + 5]))) return 5;
  return 0;
}

// The value of an assignment as the user manager reads it: plain, "double" (\ " ` $ escaped) and
// 'single' quoted pieces, with $HOME and ${HOME} when a home folder is given. None for every
// other reference or escape: what it stands for is not known here.
std::optional<std::string> decodeValue(std::string_view raw, const std::string* home) {
  std::string value;
  size_t i = 0;
  while (i < raw.size()) {
    const char c = raw[i];
    if (c == '\'') {
      // A single-quoted piece is taken literally up to the next quote, with no escapes; without a
      // closing quote the value is refused.
      const size_t close = raw.find('\'', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      value.append(raw.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= raw.size()) return std::nullopt;
        if (raw[i] == '"') break;
        if (raw[i] == '\\') {
          // Inside double quotes only these four escapes are accepted: "a\"b" decodes to a"b,
          // while "\n" refuses the whole value.
          if (i + 1 >= raw.size() || std::string_view("\\\"`$").find(raw[i + 1]) == std::string_view::npos)
            return std::nullopt;
          value += raw[++i];
        } else if (raw[i] == '$') {
          const size_t length = homeReference(raw, i, home);
          if (length == 0) return std::nullopt;
          value += *home;
          // One less than the length, because the loop's ++i steps past the reference's last
          // character.
          i += length - 1;
        } else {
          value += raw[i];
        }
      }
      // Steps past the closing double quote.
      ++i;
    } else if (c == '$') {
      const size_t length = homeReference(raw, i, home);
      if (length == 0) return std::nullopt;
      value += *home;
      // With home /home/u, an unquoted $HOME/ofx decodes to /home/u/ofx.
      i += length;
    } else if (c == '\\') {
      // An unquoted backslash is refused.
      return std::nullopt;
    } else {
      value += c;
      ++i;
    }
  }
  return value;
}

// Calls line(text, key, raw value) for each line; key is empty for a blank line, a comment or a
// line without "=".
template <typename Line>
void eachLine(std::string_view text, Line line) {
  // Lines are split on \n, and a last line without \n is still handled; a trailing \n adds no
  // empty line, because start then equals the size.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view whole = text.substr(start, end - start);
    const std::string content = trimmed(whole);
    start = end + 1;
    const size_t equals = content.find('=');
    // Lines starting with # or ; count as comments; they are passed on with an empty key, like
    // blank lines.
    if (content.empty() || content[0] == '#' || content[0] == ';' || equals == std::string::npos) {
      line(whole, std::string(), std::string());
      continue;
    }
    // Key and raw value are trimmed around the first "=": " OFX_PLUGIN_PATH = a " yields key
    // OFX_PLUGIN_PATH and raw value "a".
    line(whole, trimmed(std::string_view(content).substr(0, equals)),
         trimmed(std::string_view(content).substr(equals + 1)));
  }
}

} // namespace

// Returns the value of the last assignment, since each one overwrites the one before. Gives none
// when any assignment cannot be decoded, when a line that is neither blank nor a comment has no
// "=", or when there is no assignment at all.
std::optional<std::string> agentFileValue(std::string_view text) {
  std::optional<std::string> value;
  bool readable = true;
  eachLine(text, [&](std::string_view whole, const std::string& key, const std::string& raw) {
    const std::string content = trimmed(whole);
    if (key.empty()) {
      // A line of other content without "=" makes the whole file unreadable.
      if (!content.empty() && content[0] != '#' && content[0] != ';') readable = false;
      return;
    }
    if (key != kVariable) return;
    // No home is passed, so any $HOME in the value makes it undecodable.
    const auto decoded = decodeValue(raw, nullptr);
    if (!decoded) readable = false;
    else value = decoded;
  });
  if (!readable) return std::nullopt;
  return value;
}

// Splits the existing file around its first assignment of the variable and collects every
// assignment's decoded value in order. A value that cannot be decoded, or a key that merely
// contains the name, throws the refusal.
FormerAgent readFormerAgent(std::string_view text, const std::string& home, const std::string& shownPath) {
  FormerAgent former;
  const auto refuse = [&shownPath](std::string_view whole) {
    return fail("Die vorhandene Datei " + shownPath + " setzt OFX_PLUGIN_PATH in einer Form, die der Installer "
                "nicht sicher übernehmen kann: " + std::string(whole) + ". Sie wurde nicht verändert, es wurden "
                "keine Dateien installiert. Bitte die Zeile als OFX_PLUGIN_PATH= mit ausgeschriebenen Ordnern "
                "schreiben.");
  };
  eachLine(text, [&](std::string_view whole, const std::string& key, const std::string& raw) {
    // "export OFX_PLUGIN_PATH=…" and the like: a form of its own that the new file would not replace.
    if (key != kVariable && key.find(kVariable) != std::string::npos) throw refuse(whole);
    if (key != kVariable) {
      // Every other line stays as it was, around the one assignment of the new file.
      (former.assignmentSeen ? former.linesAfter : former.linesBefore) += std::string(whole) + "\n";
      return;
    }
    const auto value = decodeValue(raw, &home);
    if (!value) throw refuse(whole);
    // Each assignment adds a value; the assignment lines themselves are dropped from the kept
    // text, so the new file holds just one.
    former.values.push_back(*value);
    former.assignmentSeen = true;
  });
  return former;
}

SessionEnvironment::SessionEnvironment(CommandRunner& runner, std::string tool)
    : runner_(runner), tool_(std::move(tool)) {}

// Returns false when the tool is missing or exits non-zero. Otherwise returns true and gives the
// trimmed value of the last matching line, which is empty when the variable is unset.
bool SessionEnvironment::read(std::string* searchPath) {
  if (!runner_.has(tool_)) return false;
  const ProcessOutput out = process(runner_, tool_, {"--user", "show-environment"}, false);
  if (out.status != 0) return false;
  std::string value;
  const std::string prefix = kVariable + "=";
  size_t start = 0;
  const std::string& text = out.standardOutput;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Unquoted first, so that $'OFX_PLUGIN_PATH=a\tb' yields a real tab and matches the prefix.
    const std::string line = unquoteShellLine(std::string_view(text).substr(start, end - start));
    // A later matching line overrides an earlier one.
    if (line.compare(0, prefix.size(), prefix) == 0) value = line.substr(prefix.size());
    start = end + 1;
  }
  // A null pointer is allowed, which only tests whether the environment can be read.
  if (searchPath) *searchPath = trimmed(value);
  return true;
}

void SessionEnvironment::set(const std::string& value, bool required) {
  // The value goes to the tool as one argument, joined to the name with "=".
  process(runner_, tool_, {"--user", "set-environment", kVariable + "=" + value}, required);
}

void SessionEnvironment::unset(bool required) {
  process(runner_, tool_, {"--user", "unset-environment", kVariable}, required);
}

} // namespace installer
