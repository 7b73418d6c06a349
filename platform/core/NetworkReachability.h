#pragma once
// How the platform says the internet can be reached right now: not at all, through a
// carrier's data network, or through a local network. Like a phone's reachability flag
// it looks at the device's network links, not at any particular server.
#include <functional>
#include <string_view>

namespace wv {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

struct Network {
  // The "network.reachability" setting ("none", "carrier" or "lan") fixes the answer, for
  // offline runs and tests; otherwise the platform decides: on Linux, a default route
  // (IPv4 or IPv6) through a link other than loopback, through a mobile-broadband link
  // (wwan*, rmnet*, ppp*, wwp*) for the carrier network.
  static NetworkReachability internetReachability();

  // A platform layer that keeps the state fresh off the main thread (the web
  // layer) answers in place of the route tables while it is installed; the
  // "network.reachability" setting still comes first. Null removes it.
  using Source = std::function<NetworkReachability()>;
  static void SetSource(Source source);

  // The decision from the text of /proc/net/route and /proc/net/ipv6_route.
  static NetworkReachability FromRouteTables(std::string_view ipv4Routes, std::string_view ipv6Routes);
};

}  // namespace wv
