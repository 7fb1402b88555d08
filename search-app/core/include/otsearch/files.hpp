#pragma once
// File-system steps of the search app's jobs.
#include <string>
#include <string_view>

// Writes the bytes into a new temporary file beside the target, flushes it and renames it over the target.
bool OTWriteFileAtomically(const std::string& path, std::string_view bytes);

// Creates the folder and its missing parents; true when it exists as a folder afterwards.
bool OTMakeFolders(const std::string& path);

// Creates a new folder with mode 0700; fails when anything exists there already. Without
// `withParents` the folder's parent must exist.
bool OTMakePrivateFolder(const std::string& path, bool withParents = true);

// Removes a folder tree; errors are ignored.
void OTRemoveTree(const std::string& path);

bool OTExists(const std::string& path);
bool OTIsExecutableFile(const std::string& path);

// Joins two path pieces with one separator.
std::string OTJoinPath(std::string_view folder, std::string_view name);

// Reads a whole small file; false when it cannot be read.
bool OTReadFile(const std::string& path, std::string& bytes);
