#include <gtest/gtest.h>

#include <fstream>

#include "core/NetworkReachability.h"
#include "core/Settings.h"
#include "support/HttpStandIn.h"
#include "support/TestWorld.h"
#include "web/Reachability.h"
#include "web/WebService.h"

namespace wv::test {
namespace {

TEST(Reachability, AProbeAddressDecidesAndReadsNeverWait) {
  HttpStandIn server;  // any answer counts, even a 404
  Reachability::Options up;
  up.probeAddress = server.address() + "/generate_204";
  Reachability reachable(up);
  EXPECT_EQ(reachable.Refresh(5), NetworkReachability::ReachableViaLocalAreaNetwork);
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

TEST(Reachability, TheWebServiceAnswersForTheEngineWhileItRuns) {
  Settings::Set("network.probeAddress", HttpStandIn::ClosedAddress());
  {
    TestWorld world;
    RegisterWebServices(world.engine());
    auto* web = world.engine().GetService<WebService>();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->reachability().Refresh(5), NetworkReachability::NotReachable);
    EXPECT_EQ(Network::internetReachability(), NetworkReachability::NotReachable);
    Settings::Set("network.reachability", "carrier");  // a fixed answer still comes first
    EXPECT_EQ(Network::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  }
  Settings::Clear();
  // Gone with its engine: the route tables answer again, whatever they say here.
  std::ifstream v4("/proc/net/route"), v6("/proc/net/ipv6_route");
  std::string t4((std::istreambuf_iterator<char>(v4)), {}), t6((std::istreambuf_iterator<char>(v6)), {});
  EXPECT_EQ(Network::internetReachability(), Network::FromRouteTables(t4, t6));
}

}  // namespace
}  // namespace wv::test
