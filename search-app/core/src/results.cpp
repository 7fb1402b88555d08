/*
 * Builds the geocoder request URL and turns its GeoJSON answer into result rows. OTJsonDepth
 * checks nesting before the parser ever sees the text. Each usable point feature yields the
 * feature itself, a display name, and a detail line of address parts and coordinates built by
 * detailLine.
 */
#include "otsearch/results.hpp"

#include <algorithm>
#include <cmath>

std::string OTGeocoderUrl(std::string_view base, std::string_view query) {
  std::string url(base);
  // At most 8 results in German are requested; only the query is percent-encoded, the base is used
  // as given.
  url += "?q=" + OTPercentEncode(query) + "&limit=8&lang=de";
  return url;
}

// Counts bracket nesting, skipping string contents and escaped characters. Example:
// `{"a":[1,{"b":"[["}]}` gives 3. Unbalanced closers may drive depth negative; only the maximum is
// returned.
int OTJsonDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}') --depth;
  }
  return deepest;
}

namespace {

// Address parts are street with house number, then postcode, city, county, state and country.
// Empty parts, the name itself and repeats are skipped. Example: Hauptstraße 5, Bonn, Deutschland
// at 50.7/7.1 gives "Hauptstraße 5, Bonn, Deutschland · 50.7000, 7.1000", each part isolated.
std::string detailLine(const OTJson& properties, const std::string& name, double lat, double lon) {
  auto text = [&](const char* key) {
    auto it = properties.find(key);
    return it == properties.end() ? std::string() : OTText(*it);
  };
  std::vector<std::string> parts;
  std::string street = text("street");
  std::string number = text("housenumber");
  if (!street.empty()) parts.push_back(number.empty() ? street : OTFormat(OTLocal("%@ %@"), {street, number}));
  for (const char* key : {"postcode", "city", "county", "state", "country"}) {
    std::string value = text(key);
    if (value.empty() || value == name || std::find(parts.begin(), parts.end(), value) != parts.end()) continue;
    parts.push_back(value);
  }
  // Each part is isolated: the line keeps the window's direction whatever script a part is in.
  std::string joined;
  std::string separator = OTLocal(", ");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += separator;
    joined += OTIsolated(parts[i]);
  }
  // Without address parts the line is only the coordinates, with no leading separator.
  std::string dot = parts.empty() ? std::string() : OTLocal(" · ");
  return OTFormat(OTLocal("%@%@%.4f, %.4f"), {joined, dot, lat, lon});
}

}  // namespace

OTParsedAnswer OTParseGeocoderAnswer(std::string_view answer, std::string_view query) {
  OTParsedAnswer out;
  OTJson root;
  // Over-deep text is never parsed. parse with exceptions off returns a discarded value on bad
  // input, which fails the object check below.
  if (OTJsonDepth(answer) <= OTMaxAnswerDepth) {
    root = OTJson::parse(answer.begin(), answer.end(), nullptr, false);
  } else {
    root = OTJson::value_t::discarded;
  }
  // A missing or non-array features field is a failure; an empty array is a success with no rows.
  if (!root.is_object() || !root.contains("features") || !root["features"].is_array()) {
    out.failure = OTLocal("Die Ortssuche hat eine unlesbare Antwort geliefert.");
    return out;
  }
  out.ok = true;
  for (const OTJson& feature : root["features"]) {
    // The limit counts rows kept, not features seen, so skipped features do not use up places.
    if (out.rows.size() >= OTMaxResults) break;
    if (!feature.is_object()) continue;
    auto geometry = feature.find("geometry");
    if (geometry == feature.end() || !geometry->is_object()) continue;
    auto type = geometry->find("type");
    auto coordinates = geometry->find("coordinates");
    if (type == geometry->end() || *type != "Point") continue;
    // GeoJSON order is longitude first, then latitude.
    if (coordinates == geometry->end() || !coordinates->is_array() || coordinates->size() < 2) continue;
    const OTJson& lonValue = (*coordinates)[0];
    const OTJson& latValue = (*coordinates)[1];
    if (!lonValue.is_number() || !latValue.is_number()) continue;
    double lon = lonValue.get<double>();
    double lat = latValue.get<double>();
    if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lat) > 90 || std::fabs(lon) > 180) continue;
    // Features without a properties object share this empty object, so lookups below need no null
    // checks.
    static const OTJson emptyObject = OTJson::object();
    auto propertiesIt = feature.find("properties");
    const OTJson& properties =
        propertiesIt != feature.end() && propertiesIt->is_object() ? *propertiesIt : emptyObject;
    auto nameIt = properties.find("name");
    std::string name = nameIt == properties.end() ? std::string() : OTText(*nameIt);
    // A feature without a name is listed under the query text.
    if (name.empty()) name = std::string(query);
    out.rows.push_back({feature, name, detailLine(properties, name, lat, lon)});
  }
  return out;
}
