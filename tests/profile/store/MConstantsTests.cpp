// The session constants: their values when the process starts, the store page and the
// internet check.
#include <gtest/gtest.h>

#include "core/NetworkReachability.h"
#include "core/Settings.h"
#include "core/TypeRegistry.h"
#include "profile/MConstants.h"
#include "profile/ProfileModule.h"
#include "profile/SharedEnums.h"

namespace wv {
namespace {

// Nothing in this test program writes MConstants, so these are the starting values.
TEST(MConstants, StartWithTheirInitialValues) {
  EXPECT_EQ(MConstants::CurrentLevelNumber, 14);
  EXPECT_FALSE(MConstants::isPlayerWin);
  EXPECT_EQ(MConstants::Env_1, "WhirlPoolDerby");
  EXPECT_EQ(MConstants::Env_2, "WhirlPoolDerby");
  EXPECT_EQ(MConstants::Env_3, "WhirlPoolDerby");
  EXPECT_EQ(MConstants::MaxLevelNumbers, 16);
  EXPECT_FALSE(MConstants::isTimeOver);
  EXPECT_FALSE(MConstants::isGameOver);
  EXPECT_FALSE(MConstants::isTimeStart);
  EXPECT_FALSE(MConstants::isToShowAd);
  EXPECT_FALSE(MConstants::isToShowModeAds);
  EXPECT_FALSE(MConstants::isShowName);
  EXPECT_EQ(MConstants::CurrentGameMode, MConstants::GAME_MODES::LEVEL);
}

TEST(MConstants, EnumerationsHaveTheirExchangedValuesAndNames) {
  EXPECT_EQ(static_cast<int>(MConstants::GAME_MODES::TRICKS), 3);
  EXPECT_EQ(static_cast<int>(MConstants::TRICKS::FLIP), 5);
  EXPECT_EQ(static_cast<int>(MenuNames::MULTI_PLAYER_ROOMS_CREATE), 8);
  EXPECT_EQ(static_cast<int>(SubMenuNames::NO_INTERNET), 13);
  EXPECT_EQ(static_cast<int>(SubMenuNames::MORE_GAMES), 17);
  EXPECT_EQ(static_cast<int>(MultiPlayerMenuNames::LOBBY_MENU), 3);
  EXPECT_EQ(static_cast<int>(GameState::EveryoneBailed), 7);
  EXPECT_EQ(static_cast<int>(MenuPage::CustomizationPage), 3);
  EXPECT_EQ(static_cast<int>(EnvSetting::CRAFT), 3);

  // The lookups by type below find the enums only after this registration.
  RegisterProfileTypes();
  // Starts at a value that neither lookup expects, so a ValueOf that returned true without writing
  // its result would fail the test.
  int64_t v = -1;
  const EnumInfo* menus = TypeRegistry::Get().FindEnum(typeid(SubMenuNames));
  ASSERT_NE(menus, nullptr);
  EXPECT_TRUE(menus->ValueOf("LEVEL_UNLOCK_POPUP", v));
  EXPECT_EQ(v, 9);
  const EnumInfo* modes = TypeRegistry::Get().FindEnum(typeid(MConstants::GAME_MODES));
  ASSERT_NE(modes, nullptr);
  EXPECT_TRUE(modes->ValueOf("MULTI_PLAYER", v));
  EXPECT_EQ(v, 2);
}

TEST(MConstants, RateUsIsTheStorePageOfThisApp) {
  // RATE_US joins the two settings with "?id=" between them. Both are set here so that the
  // expected text does not depend on the build's own settings.
  Settings::Set("store.pageAddress", Value("https://store.example/details"));
  Settings::Set("store.packageId", Value("com.example.game"));
  EXPECT_EQ(MConstants::RATE_US(), "https://store.example/details?id=com.example.game");
}

TEST(MConstants, IsInternetConnectionFollowsThePlatformsReachability) {
  const std::pair<const char*, bool> cases[] = {{"none", false}, {"carrier", true}, {"lan", true}};
  for (const auto& [reachability, connected] : cases) {
    // The setting stands in for the platform's answer, so all three cases run on a machine with
    // any kind of network. Both kinds of link count as connected.
    Settings::Set("network.reachability", Value(reachability));
    EXPECT_EQ(MConstants::IsInternetConnection(), connected) << reachability;
  }
  // Drops the settings made here, so that the last case, "lan", does not decide the result of a
  // later test.
  Settings::Clear();
}

TEST(NetworkReachability, ReadsTheDefaultRoutesOfTheRouteTables) {
  // The IPv4 table starts with this line of column names, so a table with nothing else has no
  // routes. The IPv6 table has no such line.
  const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  // A default route has destination and mask both zero. Flags 0003 contain the lowest bit, which
  // marks a route that is up; v4Down differs only in having 0002, where that bit is clear.
  const std::string v4Default = header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  // This route is up, but its destination and mask are not zero, so it reaches only its own subnet
  // and does not count as a connection.
  const std::string v4Subnet = header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const std::string v4Down = header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
  // Differs from v4Default only in the interface name, so the name alone must make it a carrier
  // link.
  const std::string v4Carrier = header + "wwan0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string zero = std::string(32, '0');
  // The fields are destination, prefix length, source, prefix length, next hop, metric, reference
  // count, use count, flags and interface. Zero destination with prefix length 00 makes it a
  // default route.
  const std::string v6Default =
      zero + " 00 " + zero + " 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003 eth0\n";
  // Its destination is also all zero, so a test of the destination alone would take it for a
  // default route. The flags tell it apart: 00200200 has the lowest bit clear, so the route is not
  // up.
  const std::string v6Unreachable = zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200 lo\n";
  using R = NetworkReachability;
  const struct {
    const char* name;
    std::string v4, v6;
    R expected;
  } cases[] = {
      {"no routes", header, "", R::NotReachable},
      {"a local subnet only", v4Subnet, "", R::NotReachable},
      {"a default route", v4Default, "", R::ReachableViaLocalAreaNetwork},
      {"a default route that is down", v4Down, "", R::NotReachable},
      {"through a mobile link", v4Carrier, "", R::ReachableViaCarrierDataNetwork},
      {"both, the local network wins", v4Carrier, v6Default, R::ReachableViaLocalAreaNetwork},
      {"an IPv6 default route", header, v6Default, R::ReachableViaLocalAreaNetwork},
      {"the kernel's unreachable route", header, v6Unreachable, R::NotReachable},
  };
  // Each case passes the IPv4 text first and the IPv6 text second. An empty string is a table
  // without routes.
  for (const auto& c : cases) EXPECT_EQ(Network::FromRouteTables(c.v4, c.v6), c.expected) << c.name;
}

}  // namespace
}  // namespace wv
