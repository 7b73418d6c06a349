// What a rewarded video pays, over either SDK, and what a skipped, failed or
// missing video does.
#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "core/Log.h"
#include "ui/UiDriver.h"

namespace wv::test {
namespace {

using Calls = std::vector<std::string>;

// Which SDK ends up serving the rewarded video; None means that neither has one.
enum class Path { Video, Network, None };
// ViewerCloses clicks the panel's button during playback, while Skipped and Failed are outcomes
// forced on the service.
enum class Ending { Watched, ViewerCloses, Skipped, Failed };

// One row of the tables below: the flags set before the request, the SDK and ending to arrange,
// then the exact reward calls and flag values expected afterwards.
struct RouteCase {
  const char* name;
  bool unlock, revive;
  Path path;
  Ending ending;
  Calls calls;
  bool unlockAfter, reviveAfter;
  const char* log = nullptr;  // a line the case must write
  bool menu = true;
};

// Runs one row in a fresh world, whose constructor empties the call list. The flags are set after
// Boot because the constructor resets them, and the ending is forced after Boot so that the
// adverts have loaded normally first.
void RunRoute(const RouteCase& c) {
  SCOPED_TRACE(c.name);
  AdsWorldOptions o;
  o.menu = c.menu;
  // A path is taken by leaving the SDKs before it without adverts.
  if (c.path != Path::Video) o.videoForce.fill = 0.0;
  if (c.path == Path::None) o.networkForce.fill = 0.0;
  AdsWorld w(o);
  w.Boot();
  AdsManager::isUnLockLevel = c.unlock;
  AdsManager::isRevive = c.revive;
  HouseAdForce ending;
  if (c.ending == Ending::Skipped) ending.outcome = HouseAdOutcome::Skipped;
  if (c.ending == Ending::Failed) ending.outcome = HouseAdOutcome::Failed;
  // For None this also lifts the network SDK's lack of fill, but its load has already failed and
  // is not retried, so there is still no video to show.
  w.service().Force(c.path == Path::Video ? AdSdk::Video : AdSdk::Network, ending);

  w.ads()->ShowRewardedAdd();
  if (c.path != Path::None) {
    // A video that fails to show leaves nothing on screen, so the expected text is empty whichever
    // SDK was asked.
    std::string expected = c.ending == Ending::Failed ? "" : c.path == Path::Video ? "video" : "network";
    EXPECT_EQ(w.Playing(), expected);
    EXPECT_TRUE(RewardCalls().empty()) << "nothing is paid before the video ends";
  }
  if (c.ending == Ending::ViewerCloses) {
    // The button appears after 2 s, so the click has to wait a little longer than that.
    w.Seconds(2.2);
    std::string err;
    ASSERT_TRUE(UiDriver::Click("HouseAdPanel(Clone)/Skip", &err)) << err;
  }
  // Run for every ending, so that callbacks arriving when the advert closes have been handled
  // before the calls and flags are compared.
  w.PlayOut();
  EXPECT_EQ(RewardCalls(), c.calls);
  EXPECT_EQ(AdsManager::isUnLockLevel, c.unlockAfter);
  EXPECT_EQ(AdsManager::isRevive, c.reviveAfter);
  if (c.log) {
    EXPECT_TRUE(w.world.log().Contains(c.log)) << c.log;
  }
}

// The row with both flags set fixes the priority: just UnlockLevel is called, its flag is cleared
// and isRevive stays true. With neither flag set the reward is the sub-menu with value 6.
TEST(RewardRouting, AFinishedVideoPaysExactlyTheRewardItsFlagsName) {
  const RouteCase cases[] = {
      {"level unlock", true, false, Path::Video, Ending::Watched, {"UnlockLevel"}, false, false},
      {"revive", false, true, Path::Video, Ending::Watched, {"Revive"}, false, false},
      {"unlock wins over revive", true, true, Path::Video, Ending::Watched, {"UnlockLevel"}, false, true},
      {"free gold", false, false, Path::Video, Ending::Watched, {"showSubMenu 6"}, false, false},
      {"revive, advertising SDK", false, true, Path::Network, Ending::Watched, {"Revive"}, false, false,
       "User rewarded with: 1 Reward"},
      {"unlock, advertising SDK", true, false, Path::Network, Ending::Watched, {"UnlockLevel"}, false, false},
      {"free gold, advertising SDK", false, false, Path::Network, Ending::Watched, {"showSubMenu 6"}, false, false},
  };
  for (const auto& c : cases) RunRoute(c);
}

TEST(RewardRouting, AVideoThatDoesNotFinishPaysNothingAndEndsAPendingRevive) {
  const RouteCase cases[] = {
      {"skipped free gold", false, false, Path::Video, Ending::Skipped, {}, false, false, "Video was skipped."},
      {"skipped unlock", true, false, Path::Video, Ending::Skipped, {}, true, false, "Video was skipped."},
      {"skipped revive", false, true, Path::Video, Ending::Skipped, {"GameOverByNoRevive"}, false, false,
       "Video was skipped."},
      {"failed revive", false, true, Path::Video, Ending::Failed, {"GameOverByNoRevive"}, false, false,
       "Video failed to show."},
      {"failed unlock", true, false, Path::Video, Ending::Failed, {}, true, false, "Video failed to show."},
      {"revive closed early, advertising SDK", false, true, Path::Network, Ending::ViewerCloses,
       {"GameOverByNoRevive"}, false, false, "HandleVideoAdClosed event received"},
      {"revive fails to show, advertising SDK", false, true, Path::Network, Ending::Failed, {"GameOverByNoRevive"},
       false, false},
      {"gold closed early, advertising SDK", false, false, Path::Network, Ending::ViewerCloses, {}, false, false},
  };
  for (const auto& c : cases) RunRoute(c);
}

// With no video to play, the ending column has no effect and the on-screen checks are passed over.
// With a menu the answer is sub-menu 10 and the unlock flag is kept; the last row has no menu in
// the scene, so the pending revive ends the level instead.
TEST(RewardRouting, WithoutAnyVideoTheMenuSaysSoAndTheArenaEndsTheLevel) {
  const RouteCase cases[] = {
      {"garage", false, false, Path::None, Ending::Watched, {"showSubMenu 10"}, false, false},
      {"level unlock keeps its flag", true, false, Path::None, Ending::Watched, {"showSubMenu 10"}, true, false},
      {"revive in the arena", false, true, Path::None, Ending::Watched, {"GameOverByNoRevive"}, false, false,
       "no main menu", false},
  };
  for (const auto& c : cases) RunRoute(c);
}

// Guards the clearing of isRevive after a failure. If the flag were left set, the second video
// would be taken for a revive and the list would end with Revive instead of the gold's sub-menu.
TEST(RewardRouting, AStaleReviveNeverPaysTheGarageVideo) {
  AdsWorld w;
  w.Boot();
  // A revive video fails in the arena ...
  AdsManager::isRevive = true;
  AdsManager::isUnLockLevel = false;
  w.service().Force(AdSdk::Video, {.outcome = HouseAdOutcome::Failed});
  w.ads()->ShowRewardedAdd();
  w.Seconds(0.1);
  // ... then the garage's video (which clears only the unlock flag) pays the gold.
  w.service().Force(AdSdk::Video, {});
  // Time for the next video to load, since the failed one was used up.
  w.Seconds(1.1);
  AdsManager::isUnLockLevel = false;
  w.ads()->ShowRewardedAdd();
  w.PlayOut();
  // Compares the whole list in order, so an extra or repeated reward fails the test too.
  EXPECT_EQ(RewardCalls(), (Calls{"GameOverByNoRevive", "showSubMenu 6"}));
}

}  // namespace
}  // namespace wv::test
