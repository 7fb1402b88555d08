#pragma once
// Command lines, input files, names and failure details of the import runtime's two jobs.
#include <string>
#include <vector>

#include "otsearch/results.hpp"

struct OTStation {
  std::string name;
  std::string detail;
  double lon = 0;
  double lat = 0;
};

inline constexpr std::size_t OTMaxStations = 32;
inline constexpr const char* OTRuntimeName = "Orbiterra-Ortsimport";

// Titles of the radius and data-service choices (German catalog keys, shown translated).
inline constexpr const char* OTRadiusTitles[4] = {"400 m", "800 m", "1,2 km", "2 km"};  // catalog keys
inline constexpr const char* OTDataServiceTitles[4] = {"OpenStreetMap direkt", "Overpass · Standard", "Overpass · Alternative", "Eigene HTTPS-Adresse"};  // catalog keys

// Radius texts by choice index ("0.4", "0.8", "1.2", "2.0"); out of range gives "0.8".
std::string OTRadiusText(int radiusIndex);

// The place job's arguments (without the program name).
std::vector<std::string> OTPlaceCommandLine(const std::string& query, const std::string& selectedPath,
                                            const std::string& radiusText, const std::string& packagePath,
                                            int dataServiceIndex, const std::string& endpoint);

// The route job's arguments (without the program name).
std::vector<std::string> OTRouteCommandLine(const std::string& stationsPath, const std::string& packagePath,
                                            const std::string& endpoint, bool withMap);

// "photon-selected.json": compact, one feature. Throws nothing; false when it cannot be made.
bool OTSelectedFeatureJson(const OTJson& feature, std::string& out);

// "stations.json": pretty-printed with sorted keys. False when a name is empty or longer than
// 200 UTF-16 code units (`nameTooLong` set) or the JSON cannot be made.
bool OTStationsJson(const std::vector<OTStation>& stations, std::string& out, bool& nameTooLong);

// "slug-yyyyMMdd-HHmmss-XXXXXX": the package folder's name.
std::string OTPackageName(const std::string& label, const std::string& timestamp, const std::string& uuid,
                          std::size_t uuidChars);

// The place job's detail text from its log (already translated into the final message).
std::string OTPlaceFailureMessage(const std::string& logPath);

// The route job's detail text from its log (already translated into the final message).
std::string OTRouteFailureMessage(const std::string& logPath, bool withMap);

// Largest part of the place log that is read: its end.
inline constexpr std::size_t OTPlaceLogReadLimit = 1024 * 1024;
inline constexpr std::size_t OTRouteLogTail = 16384;
