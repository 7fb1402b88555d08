#pragma once
// Small stateless helpers for files, paths, JSON and digests.
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "installer/error.hpp"

namespace installer {

namespace fs = std::filesystem;

// An item at the path, without following a final symbolic link (a dangling link counts).
bool exists(const fs::path& path);
// Creates the folder and missing parents; with privateMode the folder itself gets mode 0700.
void makeDir(const fs::path& path, bool privateMode = false);
// "." and ".." removed lexically, links left as they are; a relative path counts from the working folder.
std::string standardisedPath(const fs::path& path);
// realpath of the path, else its standardised form. Never fails.
std::string canonicalPath(const fs::path& path);
// Whether a relative path from the payload may be used below the payload folder.
bool safeRelative(std::string_view path);
// JSON nested deeper than this is refused while it is read: writing or freeing it would recurse
// once per level.
inline constexpr int kMaxJsonDepth = 64;
class JsonTooDeep : public InstallError {
public:
  JsonTooDeep();
};
// Parses like nlohmann::json::parse (its errors are thrown), refusing deeper nesting with JsonTooDeep.
nlohmann::json parseJson(std::string_view bytes);
// Pretty-printed, keys sorted, "/" not escaped. Throws nlohmann's error for text that is no UTF-8.
std::string jsonData(const nlohmann::json& value);
// SHA-256 of a file's content as 64 lower-case hexadecimal digits; read errors are thrown.
std::string sha256(const fs::path& path);
// A new random UUID, 36 characters, upper-case hexadecimal digits in groups of 8-4-4-4-12.
std::string newUuid();
bool isValidUtf8(std::string_view text);
// Last path component of a tool path ("/usr/bin/systemctl" -> "systemctl").
std::string lastComponent(std::string_view path);

} // namespace installer
