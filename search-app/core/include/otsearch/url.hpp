#pragma once
// The parts of an absolute URL that the search app checks before it passes an address on.
#include <string>
#include <string_view>

struct OTUrl {
  bool valid = false;      // parsed as scheme "://" authority [path] [?query] [#fragment]
  std::string scheme;      // lower-cased
  std::string host;
  bool hasUser = false;    // user or password present ("@" in the authority)
  bool hasQuery = false;   // a "?" present, also an empty query
  bool hasFragment = false;
};

OTUrl OTParseUrl(std::string_view text);

// Scheme https (any letter case), a host, and neither user nor password.
bool OTIsPlainHttpsUrl(const OTUrl& url);
