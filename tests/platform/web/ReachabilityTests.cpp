#include <gtest/gtest.h>

#include "core/Settings.h"
#include "support/HttpStandIn.h"
#include "support/TestWorld.h"
#include "web/Reachability.h"
#include "web/WebService.h"

namespace wv::test {
namespace {

const char* kV4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
std::string V4(const char* iface, const char* dest, const char* flags, const char* mask) {
  return std::string(iface) + "\t" + dest + "\t0101A8C0\t" + flags + "\t0\t0\t100\t" + mask + "\t0\t0\t0\n";
}
std::string V6(const char* dest, const char* len, const char* flags, const char* dev) {
  return std::string(dest) + " " + len + " 00000000000000000000000000000000 00 " +
         "fe800000000000000000000000000001 00000400 00000001 00000000 " + flags + " " + dev + "\n";
}
const char* kZero6 = "00000000000000000000000000000000";

TEST(Reachability, RouteTablesNeedADefaultRouteOffLoopback) {
  using R = NetworkReachability;
  struct Case {
    const char* what;
    std::string v4, v6;
    R expected;
  };
  const Case cases[] = {
      {"nothing", "", "", R::NotReachable},
      {"ethernet default", kV4Header + V4("eth0", "00000000", "0003", "00000000"), "", R::ViaLocalAreaNetwork},
      {"only a local subnet", kV4Header + V4("eth0", "0001A8C0", "0001", "00FFFFFF"), "", R::NotReachable},
      {"default route down", kV4Header + V4("eth0", "00000000", "0002", "00000000"), "", R::NotReachable},
      {"loopback only", kV4Header + V4("lo", "00000000", "0003", "00000000"), "", R::NotReachable},
      {"mobile data", kV4Header + V4("wwan0", "00000000", "0003", "00000000"), "", R::ViaCarrierDataNetwork},
      {"mobile and wifi", kV4Header + V4("rmnet0", "00000000", "0003", "00000000") +
                              V4("wlan0", "00000000", "0003", "00000000"),
       "", R::ViaLocalAreaNetwork},
      {"ipv6 default", "", V6(kZero6, "00", "00000003", "wlan0"), R::ViaLocalAreaNetwork},
      {"ipv6 unreachable default", "", V6(kZero6, "00", "00200200", "lo") + V6(kZero6, "00", "00000201", "eth0"),
       R::NotReachable},
      {"ipv6 link-local only", "", V6("fe800000000000000000000000000000", "40", "00000001", "eth0"), R::NotReachable},
      {"garbage", "Iface\nx y z\n\t\t\nzz 00000000 0 qq 0 0 0 00000000\n", "short line\n", R::NotReachable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Reachability::FromRouteTables(c.v4, c.v6), c.expected);
  }
}

TEST(Reachability, AProbeAddressDecidesAndReadsNeverWait) {
  HttpStandIn server;  // any answer counts, even a 404
  Reachability::Options up;
  up.probeAddress = server.address() + "/generate_204";
  Reachability reachable(up);
  EXPECT_EQ(reachable.Refresh(5), NetworkReachability::ViaLocalAreaNetwork);
  EXPECT_TRUE(server.WaitForRequests(1, 1));

  Reachability::Options down;
  down.probeAddress = HttpStandIn::ClosedAddress();
  down.refreshSeconds = 0;
  Reachability unreachable(down);
  EXPECT_EQ(unreachable.Refresh(5), NetworkReachability::NotReachable);
  uint64_t before = unreachable.checksDone();
  // A stale value is served as it is and refreshed behind the scenes.
  EXPECT_EQ(unreachable.Get(), NetworkReachability::NotReachable);
  EXPECT_EQ(unreachable.Refresh(5), NetworkReachability::NotReachable);
  EXPECT_GT(unreachable.checksDone(), before);
}

TEST(Reachability, TheEngineStateComesFromTheWebService) {
  HttpStandIn server;
  Settings::Set("network.probeAddress", server.address() + "/");
  {
    TestWorld world;
    EXPECT_EQ(Reachability::Current(), NetworkReachability::NotReachable);  // no web layer
    RegisterWebServices(world.engine());
    auto* web = world.engine().GetService<WebService>();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->reachability().Refresh(5), NetworkReachability::ViaLocalAreaNetwork);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ViaLocalAreaNetwork);
  }
  Settings::Clear();
}

}  // namespace
}  // namespace wv::test
