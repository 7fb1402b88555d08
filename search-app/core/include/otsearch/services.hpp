#pragma once
// Web service addresses the search app knows, in one table.
#include <array>
#include <string_view>

// The geocoder (Photon), queried by the app itself.
inline constexpr std::string_view OTGeocoderAddress = "https://photon.komoot.io/api/";

// Preset addresses of the place job's data-service choice, by index of the choice.
// Index 3 is the user's own address and starts empty.
inline constexpr std::array<std::string_view, 4> OTDataServiceAddresses = {
    "https://api.openstreetmap.org/api/0.6/map",
    "https://overpass-api.de/api/interpreter",
    "https://maps.mail.ru/osm/tools/overpass/api/interpreter",
    "",
};

// Example shown in the empty address field of the user's own data service.
inline constexpr std::string_view OTDataServiceExample = "https://overpass.example.com/api/interpreter";

// Default routing service (car profile) of the route job.
inline constexpr std::string_view OTRoutingAddress = "https://routing.openstreetmap.de/routed-car/route/v1/driving";
