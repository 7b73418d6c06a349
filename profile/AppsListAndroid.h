/*
 * Holds one app's texts and lists them by name for the NRBF binding.
 */
#pragma once

#include <optional>
#include <string>

#include "nrbf/NrbfBinding.h"
#include "profile/GameAssembly.h"

namespace wv {

// One promoted app of the promotion feed, as the profile caches it.
struct AppsListAndroid {
  std::optional<std::string> appName;
  std::optional<std::string> iconUrl;
  std::optional<std::string> rectangleUrl;
  std::optional<std::string> bundleId;
  std::optional<std::string> punchLine;
  std::optional<std::string> rating;
};

template <>
struct NrbfRecord<AppsListAndroid> {
  static constexpr std::string_view className = "AppsListAndroid";
  static constexpr std::string_view library = kGameAssembly;
  // Self may be const or not, so one list can serve both reading and writing. The quoted names are
  // the record's member names; renaming a C++ field must leave them as they are.
  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v("appName", r.appName);
    v("iconUrl", r.iconUrl);
    v("rectangleUrl", r.rectangleUrl);
    v("bundleId", r.bundleId);
    v("punchLine", r.punchLine);
    v("rating", r.rating);
  }
};

}  // namespace wv
