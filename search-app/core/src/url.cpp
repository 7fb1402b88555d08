/*
 * Splits an absolute URL that has an authority into the parts the app checks: the lower-cased
 * scheme, the host, and whether user info, a query or a fragment is present. OTParseUrl returns
 * the partly filled OTUrl without setting valid at any rejection. OTIsPlainHttpsUrl then accepts
 * only a valid https URL with a non-empty host and no user info.
 */
#include "otsearch/url.hpp"

namespace {

// The first character must be an ASCII letter. Later ones may also be digits, +, - or a period.
bool isSchemeChar(char c, bool first) {
  bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

OTUrl OTParseUrl(std::string_view text) {
  OTUrl url;
  // Spaces and control characters make the text no URL at all.
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    // Any byte up to 0x20, or DEL, rejects the text. Bytes from 0x80 up, such as UTF-8, pass.
    if (u <= 0x20 || u == 0x7F) return url;
  }
  std::size_t colon = text.find(':');
  // The first colon ends the scheme. A missing colon or an empty scheme rejects.
  if (colon == std::string_view::npos || colon == 0) return url;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!isSchemeChar(text[i], i == 0)) return url;
  }
  for (std::size_t i = 0; i < colon; ++i) {
    char c = text[i];
    url.scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  std::string_view rest = text.substr(colon + 1);
  // Only // after the scheme is accepted, so "mailto:x" fails here with scheme already filled but
  // valid still unset.
  if (rest.substr(0, 2) != "//") return url;
  rest.remove_prefix(2);
  // The authority runs to the first /, ? or #. tail keeps that delimiter and everything after it.
  std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view tail = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    url.hasUser = true;
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  // A bracketed IPv6 host keeps its brackets, and after the closing ] only a port may follow.
  if (!host.empty() && host.front() == '[') {
    std::size_t close = host.find(']');
    if (close == std::string_view::npos) return url;
    std::string_view after = host.substr(close + 1);
    if (!after.empty() && after.front() != ':') return url;
    host = host.substr(0, close + 1);
  } else {
    std::size_t portColon = host.find(':');
    if (portColon != std::string_view::npos) {
      for (char c : host.substr(portColon + 1)) {
        // The port must be digits only. An empty port after the colon passes.
        if (c < '0' || c > '9') return url;
      }
      host = host.substr(0, portColon);
    }
  }
  url.host = std::string(host);
  std::size_t hash = tail.find('#');
  url.hasFragment = hash != std::string_view::npos;
  // A ? counts only before the fragment, so "/p#a?b" has a fragment but no query.
  url.hasQuery = tail.substr(0, hash).find('?') != std::string_view::npos;
  url.valid = true;
  return url;
}

bool OTIsPlainHttpsUrl(const OTUrl& url) {
  return url.valid && url.scheme == "https" && !url.host.empty() && !url.hasUser;
}
