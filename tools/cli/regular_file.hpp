// Reading the files a tool is given, without being held by one that never ends: a FIFO, a
// device or a folder is refused by its type before anything is read from it.
#pragma once

#include <cstddef>
#include <string>

namespace ot::tool {

// Whether `path` names a regular file, asked without opening it. False with a message for
// anything else: "Datei nicht gefunden: PATH" or "Keine reguläre Datei: PATH".
bool checkRegularFile(const std::string& path, std::string* error);

// Reads the regular file at `path` whole when it holds at most `maxBytes`. False with a message
// (naming the path, and the system's reason where there is one) for anything that is not a
// regular file, a larger file, or a read that fails; never reads more than maxBytes + 1 bytes.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string* out, std::string* error);

}  // namespace ot::tool
