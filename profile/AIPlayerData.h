#pragma once
// One bot identity of the room-match roster.
#include <string>

namespace wv {

struct AIPlayerData {
  std::string aiName;
  std::string aiCountry;  // two-letter country code
  bool isRival = false;
  bool operator==(const AIPlayerData&) const = default;
};

}  // namespace wv
