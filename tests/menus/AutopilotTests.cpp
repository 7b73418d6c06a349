// The game's headless autopilot walks the real menus into level 1, plays it to
// its results and comes back to the garage.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "MenuFixture.h"

namespace wv::test {
namespace {

struct GameRun {
  int status = -1;
  std::string out;
};

GameRun RunGame(const std::string& args) {
  GameRun r;
  std::string cmd = std::string(WV_BINARY_DIR) + "/app/wreckvale " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// The lines, in order, somewhere in the output.
void ExpectInOrder(const std::string& out, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& l : lines) {
    size_t found = out.find("autopilot: " + l + "\n", at);
    ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << l << "\n" << out;
    at = found + l.size();
  }
}

TEST(Autopilot, WalksTheMenusIntoLevelOnePlaysItAndComesBackPrintingWhatItReachesAndChanges) {
  struct Case {
    const char* what;
    const char* settings;
    bool adverts;
  };
  for (Case c : {Case{"no adverts", " --set ads.network.fill=never --set ads.video.fill=never", false},
                 Case{"the content's adverts", "", true}}) {
    SCOPED_TRACE(c.what);
    std::string data = TempDir(std::string("autopilot-data-") + (c.adverts ? "ads" : "plain"));
    GameRun r = RunGame("--headless --autopilot --frames 40000 --seed 3" + std::string(c.settings) + " --data-dir " + data);
    EXPECT_EQ(r.status, 0) << r.out;
    // A new player: the name prompt, then main menu -> garage -> an upgrade of
    // car 1 (car 2 costs more gold than a new player has) -> modes -> levels -> level 1.
    std::vector<std::string> lines = {"scene UIScene", "panel MAIN_MENU", "dialog PLAYER_NAME", "panel VEHICLE_MENU",
                                      "profile CurrentSelectedVehicle 1 -> 2",
                                      "car 2 costs 1500 gold: back to the car before",
                                      "profile CurrentSelectedVehicle 2 -> 1", "dialog CAR_UPGRADE_POPUP",
                                      "profile PlayerCash 3000 -> 2500", "profile car 1 Speed 90 -> 99",
                                      "profile car 1 UpgradeLevel 0 -> 1", "panel MODE_SELCT_MENU"};
    if (c.adverts) lines.insert(lines.end(), {"dialog VIEWING_AD", "advert on screen", "advert closed"});
    lines.insert(lines.end(), {"panel ENVIORNMENT_SELECTION", "dialog LOADING", "scene WhirlPoolDerby",
                               "click Hud/MissionInfo/Box/Start", "level 1 start: enemies 2", "kill 1/2", "kill 2/2"});
    ExpectInOrder(r.out, lines);
    // The results, paid into the profile; then the garage, as the results' GARAGE button leads.
    size_t result = r.out.find("autopilot: result WON stars ");
    ASSERT_NE(result, std::string::npos) << r.out;
    lines = {"click Hud/Results/Box/Garage", "scene UIScene", "panel VEHICLE_MENU", "profile LastUnlockedLevel 1 -> 2",
             "walk done"};
    ExpectInOrder(r.out.substr(result), lines);
    ExpectInOrder(r.out, lines);
    EXPECT_EQ(r.out.find("stopped"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("advert") != std::string::npos, c.adverts) << r.out;
  }
}

}  // namespace
}  // namespace wv::test
