#pragma once
// The geolocation service's answer, filled from the JSON keys of the same
// names; keys the answer lacks stay empty. Only countryCode is used.
#include <string>

namespace wv {

struct LocationData {
  std::string status, country, countryCode, region, regionName, city, zip, lat, lon, timezone, isp, org, query;
};

}  // namespace wv
