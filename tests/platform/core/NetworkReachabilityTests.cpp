/*
 * Checks how the kind of network connection is worked out. The first test feeds made-up IPv4 and
 * IPv6 route tables, in the text layout Linux uses under /proc/net, straight to the parser, so the
 * machine's real network plays no part. The second checks which answer wins when a setting and an
 * installed source are both present.
 */
#include <gtest/gtest.h>

#include "core/NetworkReachability.h"
#include "core/Settings.h"

namespace wv::test {
namespace {

const char* kV4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// Builds one tab-separated IPv4 row. Only the interface, destination, flags and mask vary between
// cases; the gateway and the counters are filler.
std::string V4(const char* iface, const char* dest, const char* flags, const char* mask) {
  return std::string(iface) + "\t" + dest + "\t0101A8C0\t" + flags + "\t0\t0\t100\t" + mask + "\t0\t0\t0\n";
}
// Builds one IPv6 row, which is separated by spaces and has the device name last. The prefix
// length is hexadecimal, so "40" means 64 bits.
std::string V6(const char* dest, const char* len, const char* flags, const char* dev) {
  return std::string(dest) + " " + len + " 00000000000000000000000000000000 00 " +
         "fe800000000000000000000000000001 00000400 00000001 00000000 " + flags + " " + dev + "\n";
}
const char* kZero6 = "00000000000000000000000000000000";

TEST(NetworkReachability, RouteTablesNeedADefaultRouteOffLoopback) {
  using R = NetworkReachability;
  struct Case {
    const char* what;
    std::string v4, v6;
    R expected;
  };
  // A default route has an all-zero destination and mask. In the flags, bit 1 means up and bit 200
  // means reject: 0003 is usable, 0002 is down, and 00000201 is up but still refuses traffic. When
  // mobile data and wifi both have a default route, the local network wins.
  const Case cases[] = {
      {"nothing", "", "", R::NotReachable},
      {"ethernet default", kV4Header + V4("eth0", "00000000", "0003", "00000000"), "", R::ReachableViaLocalAreaNetwork},
      {"only a local subnet", kV4Header + V4("eth0", "0001A8C0", "0001", "00FFFFFF"), "", R::NotReachable},
      {"default route down", kV4Header + V4("eth0", "00000000", "0002", "00000000"), "", R::NotReachable},
      {"loopback only", kV4Header + V4("lo", "00000000", "0003", "00000000"), "", R::NotReachable},
      {"mobile data", kV4Header + V4("wwan0", "00000000", "0003", "00000000"), "", R::ReachableViaCarrierDataNetwork},
      {"mobile and wifi", kV4Header + V4("rmnet0", "00000000", "0003", "00000000") +
                              V4("wlan0", "00000000", "0003", "00000000"),
       "", R::ReachableViaLocalAreaNetwork},
      {"ipv6 default", "", V6(kZero6, "00", "00000003", "wlan0"), R::ReachableViaLocalAreaNetwork},
      {"ipv6 unreachable default", "", V6(kZero6, "00", "00200200", "lo") + V6(kZero6, "00", "00000201", "eth0"),
       R::NotReachable},
      {"ipv6 link-local only", "", V6("fe800000000000000000000000000000", "40", "00000001", "eth0"), R::NotReachable},
      {"garbage", "Iface\nx y z\n\t\t\nzz 00000000 0 qq 0 0 0 00000000\n", "short line\n", R::NotReachable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Network::FromRouteTables(c.v4, c.v6), c.expected);
  }
}

TEST(NetworkReachability, AFixedSettingAndThenAnInstalledSourceAnswerFirst) {
  Network::SetSource([] { return NetworkReachability::ReachableViaCarrierDataNetwork; });
  EXPECT_EQ(Network::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  const std::pair<const char*, NetworkReachability> fixed[] = {
      {"none", NetworkReachability::NotReachable},
      {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
      {"lan", NetworkReachability::ReachableViaLocalAreaNetwork}};
  // The source stays installed and keeps answering carrier, so "none" and "lan" prove that the
  // setting is asked first.
  for (auto& [value, expected] : fixed) {
    Settings::Set("network.reachability", value);
    EXPECT_EQ(Network::internetReachability(), expected) << value;
  }
  // Settings and the source outlive the test, so both are reset for whatever runs next.
  Settings::Clear();
  Network::SetSource(nullptr);
}

}  // namespace
}  // namespace wv::test
