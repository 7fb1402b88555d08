#include "installer/session.hpp"

#include <cstdint>

#include "installer/error.hpp"

namespace installer {
namespace {

const std::string kVariable = "OFX_PLUGIN_PATH";

std::string trimmed(std::string_view text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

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

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// systemctl show-environment prints an assignment with special characters as $'...' with C escapes.
std::string unquoteShellLine(std::string_view line) {
  if (line.size() < 3 || line.substr(0, 2) != "$'" || line.back() != '\'') return std::string(line);
  std::string_view body = line.substr(2, line.size() - 3);
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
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

std::string agentFileText(const std::string& searchPath) {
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
  return kVariable + "=\"" + quoted + "\"\n";
}

std::optional<std::string> agentFileValue(std::string_view text) {
  std::optional<std::string> value;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return std::nullopt;
    if (trimmed(std::string_view(line).substr(0, equals)) != kVariable) continue;
    const std::string raw = trimmed(std::string_view(line).substr(equals + 1));
    std::string decoded;
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
      for (size_t i = 1; i + 1 < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\\') {
          if (i + 2 >= raw.size() || (raw[i + 1] != '"' && raw[i + 1] != '`')) return std::nullopt;
          c = raw[++i];
        } else if (c == '"' || c == '$') {
          return std::nullopt;
        }
        decoded += c;
      }
    } else {
      if (raw.find_first_of("\"'\\$") != std::string::npos) return std::nullopt;
      decoded = raw;
    }
    value = decoded;
  }
  return value;
}

SessionEnvironment::SessionEnvironment(CommandRunner& runner, std::string tool)
    : runner_(runner), tool_(std::move(tool)) {}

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
    const std::string line = unquoteShellLine(std::string_view(text).substr(start, end - start));
    if (line.compare(0, prefix.size(), prefix) == 0) value = line.substr(prefix.size());
    start = end + 1;
  }
  if (searchPath) *searchPath = trimmed(value);
  return true;
}

void SessionEnvironment::set(const std::string& value, bool required) {
  process(runner_, tool_, {"--user", "set-environment", kVariable + "=" + value}, required);
}

void SessionEnvironment::unset(bool required) {
  process(runner_, tool_, {"--user", "unset-environment", kVariable}, required);
}

} // namespace installer
