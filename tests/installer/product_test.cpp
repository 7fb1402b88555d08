/*
 * Tests for decoding and encoding the installer's product description and payload manifest from
 * JSON text. Every refusal is expected to surface as a nlohmann::json exception, and every
 * accepted text must supply each required field with the right type.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "installer/product.hpp"

namespace {

using installer::decodeManifest;
using installer::decodeProduct;

// Carries every product field plus a nested "extra" object that the decoder has to skip.
const char* kProduct = R"({"id":"orbiterra","name":"Orbiterra","version":"0.5.3","payloadRoot":"P",
  "payloadSHA256":"ab","message":"Hallo","extra":{"ignored":[1,2]}})";

// Each field is read by its exact key, and the unknown "extra" key is passed over without an
// error.
TEST(ProductDecoding, ReadsEveryFieldAndIgnoresUnknownKeys) {
  const installer::Product p = decodeProduct(kProduct);
  EXPECT_EQ(p.id, "orbiterra");
  EXPECT_EQ(p.name, "Orbiterra");
  EXPECT_EQ(p.version, "0.5.3");
  EXPECT_EQ(p.payloadRoot, "P");
  EXPECT_EQ(p.payloadSHA256, "ab");
  EXPECT_EQ(p.message, "Hallo");
}

TEST(ProductDecoding, RefusesMissingNullAndMistypedFields) {
  // In order: "message" is missing, "version" is a number, "id" is null, a key is spelled "ID" so
  // keys are matched by case, the top level is an array, and the text is cut off mid-object.
  const char* cases[] = {
      R"({"id":"a","name":"b","version":"c","payloadRoot":"d","payloadSHA256":"e"})",
      R"({"id":"a","name":"b","version":3,"payloadRoot":"d","payloadSHA256":"e","message":""})",
      R"({"id":null,"name":"b","version":"c","payloadRoot":"d","payloadSHA256":"e","message":""})",
      R"({"ID":"a","name":"b","version":"c","payloadRoot":"d","payloadSHA256":"e","message":""})",
      R"(["id"])",
      R"({"id":"a",)",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_THROW(decodeProduct(text), nlohmann::json::exception);
  }
}

// Empty strings are accepted in every field, so the decoder only checks presence and type, not
// content.
TEST(ProductDecoding, AcceptsEmptyTexts) {
  const auto p = decodeProduct(R"({"id":"","name":"","version":"","payloadRoot":"","payloadSHA256":"","message":""})");
  EXPECT_EQ(p.name, "");
}

// A size of 18446744073709551615 (2^64 - 1, the largest unsigned 64-bit value) must come back
// exactly, and the unknown keys "x" and "other" are ignored.
TEST(ManifestDecoding, ReadsFilesAndLinks) {
  const auto m = decodeManifest(R"({"files":{"a/b":{"sha256":"00","size":18446744073709551615,"x":1}},
    "symlinks":{"l":"../t"},"other":true})");
  ASSERT_EQ(m.files.size(), 1u);
  EXPECT_EQ(m.files.at("a/b").sha256, "00");
  EXPECT_EQ(m.files.at("a/b").size, 18446744073709551615ull);
  EXPECT_EQ(m.symlinks.at("l"), "../t");
  EXPECT_TRUE(decodeManifest(R"({"files":{},"symlinks":{}})").symlinks.empty());
}

// In order: "symlinks" is missing, a size is negative, fractional, a string or 2^64 (one past the
// unsigned range), a "sha256" is missing, "files" is an array, a link target is a number, and a
// file entry is null.
TEST(ManifestDecoding, RefusesWrongShapesAndSizes) {
  const char* cases[] = {
      R"({"files":{}})",
      R"({"files":{"a":{"sha256":"00","size":-1}},"symlinks":{}})",
      R"({"files":{"a":{"sha256":"00","size":1.5}},"symlinks":{}})",
      R"({"files":{"a":{"sha256":"00","size":"3"}},"symlinks":{}})",
      R"({"files":{"a":{"sha256":"00","size":18446744073709551616}},"symlinks":{}})",
      R"({"files":{"a":{"size":3}},"symlinks":{}})",
      R"({"files":[],"symlinks":{}})",
      R"({"files":{},"symlinks":{"l":5}})",
      R"({"files":{"a":null},"symlinks":{}})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_THROW(decodeManifest(text), nlohmann::json::exception);
  }
}

// The literal search proves the encoded text keeps the slash and the non-ASCII letter as written
// rather than escaping them; decoding the text then gives back the same fields.
TEST(ProductDecoding, EncodingRoundTrips) {
  const installer::Product p{"huevane", "Huevane", "1.2", "R", "ff", "Text/mit/Schrägstrich"};
  const std::string text = installer::encodeProduct(p);
  EXPECT_NE(text.find("Text/mit/Schrägstrich"), std::string::npos);
  const auto back = decodeProduct(text);
  EXPECT_EQ(back.message, p.message);
  EXPECT_EQ(back.payloadRoot, "R");
}

} // namespace
