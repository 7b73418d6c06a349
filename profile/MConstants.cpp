/*
 * Joins two settings into the store page address on each call, and reduces the platform's
 * reachability report to yes or no.
 */
#include "profile/MConstants.h"

#include "core/NetworkReachability.h"
#include "core/Settings.h"

namespace wv {

std::string MConstants::RATE_US() {
  return Settings::GetString("store.pageAddress") + "?id=" + Settings::GetString("store.packageId");
}

bool MConstants::IsInternetConnection() {
  NetworkReachability r = Network::internetReachability();
  return r == NetworkReachability::ReachableViaCarrierDataNetwork ||
         r == NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace wv
