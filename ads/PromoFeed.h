#pragma once
// The cross-promotion feed document: a JSON object with the feed's "Version"
// (a string holding a decimal integer) and the apps to promote in
// "AppsListAndroid" (each with appName, iconUrl, rectangleUrl, bundleId,
// punchLine and rating). "AppsListiOS" has the same shape and is not used.
//
// A body that is not a JSON object, or lacks the Android list, is refused as a
// whole. Inside the list, an entry that is not an object, has a text field of
// another kind, or whose bundleId is not a package id is dropped (with the
// reason kept for the log), so a bad entry never becomes a file name or an
// address.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/AppsListAndroid.h"

namespace wv {

struct PromoFeed {
  std::string Version;                   // as the feed wrote it (a number is kept as its text)
  std::vector<AppsListAndroid> apps;     // the accepted entries of AppsListAndroid, in feed order
  std::vector<std::string> dropped;      // why each dropped entry was dropped
};

// Largest feed body read.
inline constexpr size_t kMaxPromoFeedBytes = 1u << 20;
// Longest package id accepted: with the cache suffixes it stays a legal file name.
inline constexpr size_t kMaxPackageIdLength = 200;

// Reads a feed body; false with `why` when it is not a usable feed (out is then unchanged).
bool ParsePromoFeed(std::string_view body, PromoFeed& out, std::string& why);

// A store package id: letters, digits, '.', '-' and '_' only, 1 to kMaxPackageIdLength long.
bool IsPackageId(std::string_view id);

// The feed's Version as an int32: optional blanks around an optional sign and
// decimal digits; nothing when it is anything else or out of range.
std::optional<int32_t> ParseFeedVersion(std::string_view text);

}  // namespace wv
