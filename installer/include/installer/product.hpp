#pragma once
// product.json and payload-manifest.json, decoded strictly: every key present with its exact type.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace installer {

struct Product {
  std::string id;
  std::string name;
  std::string version;
  std::string payloadRoot;
  std::string payloadSHA256;
  std::string message;
};

struct FileEntry {
  std::string sha256;
  std::uint64_t size = 0;
};

struct PayloadManifest {
  std::map<std::string, FileEntry> files;
  std::map<std::string, std::string> symlinks;
};

// Both throw nlohmann's decoder error for bad JSON, a missing key, a null or a wrong type.
Product decodeProduct(std::string_view json);
PayloadManifest decodeManifest(std::string_view json);

// The product's name names the per-user folder of its backups, so it must be one plain folder
// name: not empty, not "." or "..", no "/" or NUL, at most 255 bytes. Throws InstallError otherwise.
void checkProductName(const Product& product);

// The JSON texts the packaging tool writes (the installer's own JSON options).
std::string encodeProduct(const Product& product);
std::string encodeManifest(const PayloadManifest& manifest);

} // namespace installer
