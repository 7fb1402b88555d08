/*
 * Converts the package's product description and payload manifest between JSON text and the
 * Product and PayloadManifest structures, and checks that the product name can serve as a single
 * folder name. Decoding goes through parseJson. A value of the wrong kind is rejected with a
 * nlohmann type_error numbered 302, the kind the library throws itself, so a caller that catches
 * nlohmann::json::exception reports all of them alike. Encoding writes the same keys back through
 * jsonData.
 */
#include "installer/product.hpp"

#include <nlohmann/json.hpp>

#include "installer/error.hpp"
#include "installer/helpers.hpp"

namespace installer {
namespace {

using nlohmann::json;

// A missing key throws out_of_range from at, and a value that is not a string throws type_error;
// both are nlohmann exceptions.
std::string text(const json& object, const char* key) { return object.at(key).get<std::string>(); }

const json& objectAt(const json& object, const char* key) {
  const json& value = object.at(key);
  if (!value.is_object())
    throw json::type_error::create(302, std::string("type must be object, but is ") + value.type_name(), &value);
  return value;
}

json parseObject(std::string_view bytes) {
  json value = parseJson(bytes);
  if (!value.is_object())
    throw json::type_error::create(302, std::string("type must be object, but is ") + value.type_name(), &value);
  return value;
}

} // namespace

Product decodeProduct(std::string_view bytes) {
  const json object = parseObject(bytes);
  return Product{text(object, "id"),          text(object, "name"),          text(object, "version"),
                 text(object, "payloadRoot"), text(object, "payloadSHA256"), text(object, "message")};
}

PayloadManifest decodeManifest(std::string_view bytes) {
  const json object = parseObject(bytes);
  PayloadManifest manifest;
  // The files and symlinks objects are both required; each file entry must be an object with a
  // sha256 string and a size.
  for (const auto& [path, entry] : objectAt(object, "files").items()) {
    if (!entry.is_object())
      throw json::type_error::create(302, std::string("type must be object, but is ") + entry.type_name(), &entry);
    const json& size = entry.at("size");
    // Only a whole number from 0 to 2^64 - 1: no sign, no fraction, no text.
    if (!size.is_number_unsigned())
      throw json::type_error::create(302, std::string("type must be unsigned integer, but is ") + size.type_name(),
                                     &size);
    manifest.files.emplace(path, FileEntry{text(entry, "sha256"), size.get<std::uint64_t>()});
  }
  // Each symlink target must be a string; get throws type_error otherwise.
  for (const auto& [path, target] : objectAt(object, "symlinks").items())
    manifest.symlinks.emplace(path, target.get<std::string>());
  return manifest;
}

void checkProductName(const Product& product) {
  const std::string& name = product.name;
  // The 255-byte limit and the ban on slash and NUL keep the name a single path component; the
  // string is built with length 2 so that the NUL byte is really part of the searched set.
  if (name.empty() || name == "." || name == ".." || name.size() > 255 ||
      name.find_first_of(std::string("/\0", 2)) != std::string::npos)
    throw fail("Der Produktname im Installationspaket ist kein einfacher Ordnername. Es wurden keine Dateien "
               "installiert.");
}

std::string encodeProduct(const Product& product) {
  return jsonData(json{{"id", product.id},
                       {"name", product.name},
                       {"version", product.version},
                       {"payloadRoot", product.payloadRoot},
                       {"payloadSHA256", product.payloadSHA256},
                       {"message", product.message}});
}

std::string encodeManifest(const PayloadManifest& manifest) {
  json files = json::object();
  for (const auto& [path, entry] : manifest.files) files[path] = {{"sha256", entry.sha256}, {"size", entry.size}};
  json symlinks = json::object();
  for (const auto& [path, target] : manifest.symlinks) symlinks[path] = target;
  return jsonData(json{{"files", files}, {"symlinks", symlinks}});
}

} // namespace installer
