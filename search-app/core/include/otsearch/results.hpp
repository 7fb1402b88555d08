#pragma once
// Geocoder request URL and the result rows made from its answer.
#include <string>
#include <string_view>
#include <vector>

#include "otsearch/text.hpp"

struct OTResultRow {
  OTJson feature;       // the GeoJSON feature as received
  std::string name;
  std::string detail;
};

struct OTParsedAnswer {
  bool ok = false;              // false: `failure` holds the translated reason
  std::string failure;
  std::vector<OTResultRow> rows;
};

inline constexpr std::size_t OTMaxResults = 8;
// Deeper nesting is refused before parsing, so no answer can exhaust the stack.
inline constexpr int OTMaxAnswerDepth = 64;

// base + "?q=…&limit=8&lang=de", the query percent-encoded strictly.
std::string OTGeocoderUrl(std::string_view base, std::string_view query);

// Parses a geocoder answer into at most 8 rows; `query` names rows without a name.
OTParsedAnswer OTParseGeocoderAnswer(std::string_view answer, std::string_view query);

// Deepest nesting of arrays and objects in a JSON text (strings are skipped).
int OTJsonDepth(std::string_view text);
