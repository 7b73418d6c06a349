/*
 * Decides whether the machine has a network and of which kind. A recognised setting wins, then an
 * installed source, and otherwise the default routes in the kernel's IPv4 and IPv6 tables are
 * examined. Nothing is cached here, so each query looks again.
 */
#include "core/NetworkReachability.h"

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Settings.h"

namespace wv {

namespace {

// Bits in the hexadecimal flags column of both tables; a route counts only with the first set and
// the second clear.
constexpr unsigned long kRouteUp = 0x1;
constexpr unsigned long kRouteReject = 0x200;

// Matches by prefix, so "wwan0" is a carrier link and "wlan0" is not.
bool isCarrierLink(std::string_view name) {
  for (std::string_view prefix : {"wwan", "rmnet", "ppp", "wwp"})
    if (name.starts_with(prefix)) return true;
  return false;
}

std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  return {std::istream_iterator<std::string>(in), {}};
}

// Unreadable text gives 0, which lacks the up bit, so such a route is ignored.
unsigned long hex(const std::string& s) {
  try {
    return std::stoul(s, nullptr, 16);
  } catch (...) {
    return 0;
  }
}

// A failed read leaves the text empty, which counts as a table without routes.
std::string readFile(const char* path) {
  std::string text;
  ReadFileCapped(path, FileCaps::kSmallJson, text);
  return text;
}

// The better of the two: a local network beats a carrier, which beats nothing.
NetworkReachability better(NetworkReachability a, NetworkReachability b) { return a > b ? a : b; }

NetworkReachability viaLink(const std::string& link) {
  // A default route through loopback leads nowhere outside the machine.
  if (link == "lo") return NetworkReachability::NotReachable;
  return isCarrierLink(link) ? NetworkReachability::ReachableViaCarrierDataNetwork
                             : NetworkReachability::ReachableViaLocalAreaNetwork;
}

Network::Source& source() {
  // Created on first use, so it is ready even for a call made during static initialisation.
  static Network::Source s;
  return s;
}

}  // namespace

void Network::SetSource(Source s) { source() = std::move(s); }

NetworkReachability Network::FromRouteTables(std::string_view ipv4Routes, std::string_view ipv6Routes) {
  NetworkReachability result = NetworkReachability::NotReachable;
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; a header line first.
  std::istringstream v4{std::string(ipv4Routes)};
  std::string line;
  while (std::getline(v4, line)) {
    auto f = fields(line);
    if (f.size() < 8 || f[0] == "Iface") continue;
    if (f[1] == "00000000" && f[7] == "00000000" && (hex(f[3]) & kRouteUp) && !(hex(f[3]) & kRouteReject))
      result = better(result, viaLink(f[0]));
  }
  // destination prefix-length source prefix-length next-hop metric refcnt use flags iface
  std::istringstream v6{std::string(ipv6Routes)};
  while (std::getline(v6, line)) {
    auto f = fields(line);
    if (f.size() < 10) continue;
    // Here the prefix length "00" takes the place of the mask, and the interface name comes last.
    if (f[0] == std::string(32, '0') && f[1] == "00" && (hex(f[8]) & kRouteUp) && !(hex(f[8]) & kRouteReject))
      result = better(result, viaLink(f[9]));
  }
  return result;
}

NetworkReachability Network::internetReachability() {
  std::string fixed = Settings::GetString("network.reachability");
  if (fixed == "none") return NetworkReachability::NotReachable;
  if (fixed == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  if (fixed == "lan") return NetworkReachability::ReachableViaLocalAreaNetwork;
  // Any other setting value falls through to here.
  if (source()) return source()();
  return FromRouteTables(readFile("/proc/net/route"), readFile("/proc/net/ipv6_route"));
}

}  // namespace wv
