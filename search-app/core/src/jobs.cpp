/*
 * Builds the argument lists for the place-download and route jobs, writes the selected feature and
 * the station list as JSON, forms package names, and turns the tail of a job's log into a message
 * for the user. Both failure-message builders read the log through readTail, then look for the
 * last "FEHLER:" marker. They differ in what they keep. The place message keeps everything after
 * the marker, up to the last 650 units. The route message keeps only the rest of that one line, up
 * to the first 500 units. Either falls back to a fixed text when nothing usable is left.
 */
#include "otsearch/jobs.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "otsearch/files.hpp"

namespace {

// Reads at most `limit` bytes from the end of a file; false when it cannot be opened or sized.
bool readTail(const std::string& path, std::size_t limit, std::string& bytes, bool& cut) {
  // O_CLOEXEC keeps this descriptor from being inherited by a child spawned while the log is open.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The file size comes from seeking to the end; a failure here closes the descriptor before
  // returning.
  off_t size = lseek(fd, 0, SEEK_END);
  if (size < 0) {
    close(fd);
    return false;
  }
  // Example: a 10000-byte log with limit 4096 starts at 5904 and sets cut; a 3000-byte log starts
  // at 0 and leaves cut false.
  off_t start = size > static_cast<off_t>(limit) ? size - static_cast<off_t>(limit) : 0;
  cut = start > 0;
  bytes.clear();
  if (lseek(fd, start, SEEK_SET) < 0) {
    close(fd);
    return false;
  }
  char buffer[65536];
  // The loop ends at the limit, at end of file, or on a read error other than EINTR; an error
  // still returns true with the bytes read so far.
  while (bytes.size() < limit) {
    std::size_t want = std::min(sizeof buffer, limit - bytes.size());
    ssize_t n = read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace

// Index 0 gives 0.4, 2 gives 1.2 and 3 gives 2.0; index 1 and every out-of-range index fall
// through to 0.8.
std::string OTRadiusText(int radiusIndex) {
  switch (radiusIndex) {
    case 0: return "0.4";
    case 2: return "1.2";
    case 3: return "2.0";
    default: return "0.8";
  }
}

// The result index is always "1". Service index 0 selects --osm-api and ignores endpoint; any
// other index passes endpoint after --endpoint.
std::vector<std::string> OTPlaceCommandLine(const std::string& query, const std::string& selectedPath,
                                            const std::string& radiusText, const std::string& packagePath,
                                            int dataServiceIndex, const std::string& endpoint) {
  std::vector<std::string> args = {"--fetch",       "--place",    query,      "--geocoder-input", selectedPath,
                                   "--result-index", "1",         "--radius-km", radiusText,       "--output",
                                   packagePath};
  if (dataServiceIndex == 0) {
    args.push_back("--osm-api");
  } else {
    args.push_back("--endpoint");
    args.push_back(endpoint);
  }
  return args;
}

std::vector<std::string> OTRouteCommandLine(const std::string& stationsPath, const std::string& packagePath,
                                            const std::string& endpoint, bool withMap) {
  std::vector<std::string> args = {"--route", "--stations", stationsPath, "--output", packagePath, "--endpoint", endpoint};
  if (withMap) args.push_back("--with-map");
  return args;
}

// Wraps the one feature in a FeatureCollection. out is assigned only after dump succeeds, so on
// any exception it keeps its old value and false is returned.
bool OTSelectedFeatureJson(const OTJson& feature, std::string& out) {
  try {
    OTJson root = OTJson::object();
    root["type"] = "FeatureCollection";
    root["features"] = OTJson::array({feature});
    out = root.dump();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Every name is trimmed first. An empty name, or one over 200 UTF-16 units, stops at once with
// nameTooLong set and out untouched. Output is indented by two spaces.
bool OTStationsJson(const std::vector<OTStation>& stations, std::string& out, bool& nameTooLong) {
  nameTooLong = false;
  nlohmann::json list = nlohmann::json::array();
  for (const OTStation& station : stations) {
    std::string name = OTTrim(station.name);
    if (name.empty() || OTUtf16Length(name) > 200) {
      nameTooLong = true;
      return false;
    }
    list.push_back({{"name", name}, {"lon", station.lon}, {"lat", station.lat}});
  }
  try {
    out = nlohmann::json{{"stations", list}}.dump(2);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The slug, timestamp and uuid prefix are joined by hyphens. A uuidChars larger than the uuid
// keeps the whole uuid. Example: label "Köln" slugs to "koln", so timestamp "t", uuid "abcdef" and
// 4 chars give "koln-t-abcd".
std::string OTPackageName(const std::string& label, const std::string& timestamp, const std::string& uuid,
                          std::size_t uuidChars) {
  return OTFormat("%@-%@-%@", {OTSlug(label), timestamp, uuid.substr(0, uuidChars)});
}

std::string OTPlaceFailureMessage(const std::string& logPath) {
  std::string text;
  bool cut = false;
  // An unreadable log counts as empty, which leads to the generic message at the end.
  if (!readTail(logPath, OTPlaceLogReadLimit, text, cut)) text.clear();
  if (cut) {
    // The read may begin inside a character: its continuation bytes are dropped.
    std::size_t skip = 0;
    while (skip < text.size() && skip < 3 && (static_cast<unsigned char>(text[skip]) & 0xC0) == 0x80) ++skip;
    text.erase(0, skip);
  }
  // A single invalid sequence anywhere in the tail discards all of it rather than showing broken
  // text.
  if (!OTIsValidUtf8(text)) text.clear();
  // The last marker wins, and 7 is its length. Everything after it, including later lines, is
  // kept.
  std::size_t marker = text.rfind("FEHLER:");
  if (marker != std::string::npos) text = text.substr(marker + 7);
  text = OTTrim(text);
  text = OTLastUtf16Units(text, 650);
  text = OTRedactAddresses(text, true);
  // Only a non-empty remainder is shown; otherwise the fixed hint about connection, service and
  // radius is returned.
  if (!text.empty()) {
    return OTFormat(OTLocal("Download fehlgeschlagen: %@\nVersuche einen kleineren Umkreis oder einen anderen Datendienst."),
                    {text});
  }
  return OTLocal(
      "Die Ortsdaten konnten nicht geladen werden. Prüfe Verbindung und Datendienst oder wähle einen kleineren Umkreis.");
}

// Unlike the place message, only the single line that follows the last marker is shown.
std::string OTRouteFailureMessage(const std::string& logPath, bool withMap) {
  std::string piece;
  bool cut = false;
  if (!readTail(logPath, OTRouteLogTail, piece, cut)) piece.clear();
  // A cut read usually begins mid-line: the partial first line is dropped so a marker is only
  // found on whole lines. Without a newline the piece stays as read.
  if (cut && !piece.empty()) {
    std::size_t newline = piece.find('\n');
    if (newline != std::string::npos) piece.erase(0, newline + 1);
  }
  std::string text;
  // Invalid UTF-8 in the piece yields no detail, so one of the fixed texts below is used.
  if (OTIsValidUtf8(piece)) {
    std::size_t marker = piece.rfind("FEHLER:");
    if (marker != std::string::npos) {
      std::string rest = piece.substr(marker + 7);
      // The line ends at any line-break character.
      std::size_t end = rest.size();
      // Besides the ASCII breaks, the next-line, line-separator and paragraph-separator characters
      // are searched as their UTF-8 sequences. find returns npos when one is absent, so end stays
      // rest.size() unless a break exists. Example: rest " x\ry" ends at 2.
      for (const char* lineBreak : {"\n", "\r", "\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        end = std::min(end, rest.find(lineBreak));
      }
      text = OTTrim(rest.substr(0, end));
      text = OTRedactAddresses(text, false);
      // OTFirstUtf16Units may run past 500 units to reach the next character boundary, so no
      // user-visible character is split.
      text = OTFirstUtf16Units(text, 500);
    }
  }
  if (!text.empty()) return OTFormat(OTLocal("Berechnung fehlgeschlagen: %@"), {text});
  // With the map option on, the fallback suggests turning the street map off and computing only
  // the route.
  if (withMap) {
    return OTLocal(
        "Route und Straßenkarte konnten nicht vollständig geladen werden. Prüfe Internet und Stationen. Du kannst »Straßenkarte mitladen« ausschalten und nur die Route berechnen.");
  }
  return OTLocal(
      "Die Route konnte nicht berechnet werden. Prüfe Internet, Stationen und Routingdienst. Zwischen allen Stationen muss eine befahrbare Verbindung bestehen.");
}
