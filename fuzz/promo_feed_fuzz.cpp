// libFuzzer target for the cross-promotion feed reader: any input either reads
// into a feed or fails with a reason; every entry it accepts has a bundleId
// that is a package id (it becomes a file name and an address), and the
// accepted entries store in the profile and read back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "ads/PromoFeed.h"
#include "profile/PlayerDataFile.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace wv;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  (void)ParseFeedVersion(input);

  PromoFeed feed;
  std::string why;
  if (!ParsePromoFeed(input, feed, why)) {
    if (why.empty()) Fault("a refused feed gives no reason");
    return 0;
  }
  (void)ParseFeedVersion(feed.Version);
  PlayerDataSerializeable profile;
  profile.onlineAdsData.emplace();
  for (const AppsListAndroid& app : feed.apps) {
    if (!app.bundleId || !IsPackageId(*app.bundleId)) Fault("an accepted entry has a bundleId that is no package id");
    profile.onlineAdsData->Add(std::make_shared<AppsListAndroid>(app));
  }
  PlayerDataSerializeable back = ReadPlayerData(WritePlayerData(profile));
  if (back.onlineAdsData->size() != feed.apps.size()) Fault("the stored list has another length");
  for (size_t i = 0; i < feed.apps.size(); ++i) {
    const AppsListAndroid& a = feed.apps[i];
    const AppsListAndroid& b = *(*back.onlineAdsData)[i];
    if (a.appName != b.appName || a.iconUrl != b.iconUrl || a.rectangleUrl != b.rectangleUrl ||
        a.bundleId != b.bundleId || a.punchLine != b.punchLine || a.rating != b.rating)
      Fault("a stored entry reads back differently");
  }
  return 0;
}
