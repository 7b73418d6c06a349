// The main menu on the real menu scene: panels and dialogs, the back-key
// stack, the one-shot flags, the name prompt, the header and the outward actions.
#include <gtest/gtest.h>

#include <set>

#include "MenuFixture.h"
#include "audio/SoundMixer.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "input/Clipboard.h"
#include "input/DrivingControls.h"
#include "render/GraphicsQuality.h"
#include "math/Random.h"
#include "profile/MConstants.h"
#include "ui/Image.h"
#include "ui/UiDriver.h"

namespace wv::test {
namespace {

using Stack = std::vector<MenuNames>;

// Both prefixes end in a slash, so a panel or dialog name can be appended directly to give its
// scene path.
const std::string kPanels = "Canvas/Panels/", kDialogs = "Canvas/Dialogs/";

// The tests read two things side by side: what is on screen, through Shown and ShownPanels, and
// what the menu believes, through menusStack, currentMenuName and isSubMenuVisible. Checking both
// catches a panel that is hidden but still on the stack, or the reverse.
class Navigation : public MenuScene {
 protected:
  // Main menu -> garage -> modes -> arenas and levels, by their buttons.
  void WalkToArenas() {
    // The order matters: each button sits on the panel that the click before it opened. Starting
    // from the main panel, the walk leaves four entries on the menu stack.
    Click(kPanels + "MainMenu/Play");
    Click(kPanels + "Garage/Play");
    Click(kPanels + "Modes/Levels");
  }
  // Asks about the nine panels in a fixed order and keeps those on screen. Comparing the result
  // with a one-name list therefore also proves that none of the other eight shows. Dialogs are not
  // included.
  std::vector<std::string> ShownPanels() const {
    std::vector<std::string> out;
    for (const char* p : {"MainMenu", "Garage", "Modes", "Arenas", "OnlineModes", "Lobby", "FriendsMatch", "RoomList",
                          "RoomCreate"})
      if (Shown(kPanels + p)) out.push_back(p);
    return out;
  }
  using Names = std::vector<std::string>;
};

TEST_F(Navigation, EveryPanelAndDialogSitsAtItsValueInTheLists) {
  // The array spells out the expected order: position i of menusList must hold the panel with this
  // name. Reordering, adding or dropping a panel in the scene must be matched here.
  const char* panels[] = {"MainMenu", "Garage", "Modes", "Arenas", "OnlineModes", "Lobby", "FriendsMatch", "RoomList",
                          "RoomCreate"};
  const char* dialogs[] = {"Settings",  "CarUnlock", "CarUpgrade", "OutOfCash",  "ArenaUnlock", "Loading",
                           "Congrats",  "FreeGold",  "LevelUp",    "LevelUnlock", "NoVideo",    "ViewingAd",
                           "PlayerName", "NoInternet", "RankInfo", "Info",       "Exit",        "MoreGames"};
  // The sizes are asserted before the loops because these index the menu's lists up to the length
  // of the expected arrays, which would run past the end of a shorter list.
  ASSERT_EQ(menu().menusList.size(), std::size(panels));
  ASSERT_EQ(menu().subMenusList.size(), std::size(dialogs));
  for (size_t i = 0; i < std::size(panels); ++i) {
    // An unset entry ends the test here, since the next line dereferences it.
    ASSERT_TRUE(menu().menusList[i]) << i;
    EXPECT_EQ(menu().menusList[i]->path(), kPanels + panels[i]);
  }
  for (size_t i = 0; i < std::size(dialogs); ++i) {
    ASSERT_TRUE(menu().subMenusList[i]) << i;
    EXPECT_EQ(menu().subMenusList[i]->path(), kDialogs + dialogs[i]);
  }
  // Opening shows the main panel alone, no dialog.
  EXPECT_EQ(ShownPanels(), Names{"MainMenu"});
  EXPECT_FALSE(menu().isSubMenuVisible);
  // The stack starts with the main panel as its bottom entry instead of being empty, so "one entry
  // left" is the state in which back asks to exit.
  EXPECT_EQ(menu().menusStack, Stack{MenuNames::MAIN_MENU});
}

TEST_F(Navigation, BackGoesDownTheStackOfClickedPanelsThenAsksToExit) {
  WalkToArenas();
  EXPECT_EQ(ShownPanels(), Names{"Arenas"});
  // The parentheses around Stack{...} are needed: without them the preprocessor would take the
  // commas between the entries as separators of the macro's arguments.
  EXPECT_EQ(menu().menusStack, (Stack{MenuNames::MAIN_MENU, MenuNames::VEHICLE_MENU, MenuNames::MODE_SELCT_MENU,
                                      MenuNames::ENVIORNMENT_SELECTION}));
  Back();
  EXPECT_EQ(ShownPanels(), Names{"Modes"});
  EXPECT_EQ(menu().currentMenuName, MenuNames::MODE_SELCT_MENU);
  Click("Canvas/Header/BackButton");  // the on-screen back button does the same
  EXPECT_EQ(ShownPanels(), Names{"Garage"});
  Back();
  EXPECT_EQ(ShownPanels(), Names{"MainMenu"});
  // Three steps back have taken the stack from four entries to one, and the exit dialog has not
  // come up yet.
  EXPECT_EQ(menu().menusStack, Stack{MenuNames::MAIN_MENU});
  EXPECT_FALSE(menu().isSubMenuVisible);

  Back();  // only the first panel is left
  EXPECT_TRUE(Shown(kDialogs + "Exit"));
  EXPECT_EQ(menu().currentSubMenu, SubMenuNames::EXIT_DIALOG);
  Back();  // a dialog is open: back only closes it
  EXPECT_FALSE(Shown(kDialogs + "Exit"));
  EXPECT_EQ(ShownPanels(), Names{"MainMenu"});
  // Neither opening the exit dialog nor closing it with back asks the engine to quit; that takes
  // the Yes button.
  EXPECT_FALSE(world.engine().quitRequested());

  Click(kPanels + "MainMenu/Settings");
  // UiDriver::Click is called directly here so that its false result can be checked, as this click
  // is meant to miss its button.
  EXPECT_FALSE(UiDriver::Click(kPanels + "MainMenu/Play"));  // the dialog covers the panel and takes the click
  EXPECT_EQ(ShownPanels(), Names{"MainMenu"});
  EXPECT_TRUE(Shown(kDialogs + "Settings"));
}

TEST_F(Navigation, OnIOSTheMainPanelHasNoBackButton) {
  EXPECT_TRUE(Shown("Canvas/Header/BackButton"));
  // The flag is set after the main panel has opened with its back button showing, so its effect is
  // seen when Back brings the main panel up again.
  menu().isIOS = true;
  Click(kPanels + "MainMenu/Play");
  // The garage keeps the button with the flag on; the main panel is the one that loses it.
  EXPECT_TRUE(Shown("Canvas/Header/BackButton"));
  Back();
  EXPECT_FALSE(Shown("Canvas/Header/BackButton"));
  Back();  // the back key still asks to exit
  EXPECT_TRUE(Shown(kDialogs + "Exit"));
}

TEST_F(Navigation, ARevisitedPanelLeavesItsEarlierEntryFirst) {
  Click(kPanels + "MainMenu/Play");
  Click(kPanels + "Garage/Play");
  menu().showMenu(MenuNames::PLAYER_LOBBY);  // the lobby, then back to modes after a failure
  // ShowDefaultPanel puts a second MODE_SELCT_MENU on top of the stack here instead of returning
  // to the first one, which gives the duplicate this test is about.
  menu().ShowDefaultPanel();
  ASSERT_EQ(menu().menusStack, (Stack{MenuNames::MAIN_MENU, MenuNames::VEHICLE_MENU, MenuNames::MODE_SELCT_MENU,
                                      MenuNames::PLAYER_LOBBY, MenuNames::MODE_SELCT_MENU}));
  // Of the two MODE_SELCT_MENU entries the earlier one goes and the last one stays. The lobby is
  // now on screen although the stack still ends in MODE_SELCT_MENU.
  Back();
  EXPECT_EQ(ShownPanels(), Names{"Lobby"});
  EXPECT_EQ(menu().menusStack, (Stack{MenuNames::MAIN_MENU, MenuNames::VEHICLE_MENU, MenuNames::PLAYER_LOBBY,
                                      MenuNames::MODE_SELCT_MENU}));
  // This press removes the leftover MODE_SELCT_MENU. The lobby was showing already, so the stack
  // changes and the screen does not.
  Back();
  EXPECT_EQ(ShownPanels(), Names{"Lobby"});
  EXPECT_EQ(menu().menusStack, (Stack{MenuNames::MAIN_MENU, MenuNames::VEHICLE_MENU, MenuNames::PLAYER_LOBBY}));
  EXPECT_EQ(menu().currentMenuName, MenuNames::PLAYER_LOBBY);
  // With the duplicate gone, stack and screen agree again and back moves down one panel as usual.
  Back();
  EXPECT_EQ(ShownPanels(), Names{"Garage"});
}

TEST_F(Navigation, WhileLeavingIsDisabledTheBackKeyDoesNothing) {
  Click(kPanels + "MainMenu/Play");
  menu().isLeaveEnable = false;
  Back();
  EXPECT_EQ(ShownPanels(), Names{"Garage"});
  menu().showSubMenu(SubMenuNames::SETTING_MENU);
  Back();
  EXPECT_TRUE(Shown(kDialogs + "Settings"));  // not even a dialog closes
  // CloseSubMenu called from code still closes the dialog while isLeaveEnable is false; the flag
  // holds back the player's back key.
  menu().CloseSubMenu();
  menu().showMenu(MenuNames::MAIN_MENU);
  Back();
  EXPECT_FALSE(menu().isSubMenuVisible);  // no exit dialog either

  // The on-screen back button on the lobby panel is refused too; elsewhere it works.
  menu().showMenu(MenuNames::PLAYER_LOBBY);
  Click("Canvas/Header/BackButton");
  EXPECT_EQ(ShownPanels(), Names{"Lobby"});
  // The same click that was just refused now leaves the lobby for the main panel, so the flag
  // alone made the difference.
  menu().isLeaveEnable = true;
  Click("Canvas/Header/BackButton");
  EXPECT_EQ(ShownPanels(), Names{"MainMenu"});
}

TEST_F(Navigation, TheReturnFlagsOpenTheGarageAndTheLevelUpOnce) {
  // Both flags are static members, so they can be set before the scene is entered again and are
  // read by the menu that starts then. Setting them on the running menu's scene changes nothing
  // until Reenter.
  MainMenuManager::isGoToGrage = true;
  MainMenuManager::isRankUp = true;
  profile().Rank = 3;
  int gold = profile().PlayerGold;
  Reenter();
  EXPECT_FALSE(MainMenuManager::isGoToGrage);
  EXPECT_FALSE(MainMenuManager::isRankUp);
  // Both flags act on the same entry: the garage becomes the panel and the level-up dialog opens
  // over it.
  EXPECT_EQ(ShownPanels(), Names{"Garage"});
  // The main panel is kept beneath the garage, which is why a single back is enough further down.
  EXPECT_EQ(menu().menusStack, (Stack{MenuNames::MAIN_MENU, MenuNames::VEHICLE_MENU}));
  EXPECT_TRUE(Shown(kDialogs + "LevelUp"));
  // The dialog names the rank being reached: a profile at rank 3 shows 4.
  EXPECT_EQ(TextOf(kDialogs + "LevelUp/Box/Rank"), "4");
  EXPECT_EQ(TextOf(kDialogs + "LevelUp/Box/Reward"), "50");

  Click(kDialogs + "LevelUp/Box/Claim");
  EXPECT_FALSE(menu().isSubMenuVisible);
  // Claim pays the 50 shown and raises the rank to 4 in the profile. The save file and the header
  // must follow without entering the scene again.
  EXPECT_EQ(profile().PlayerGold, gold + 50);
  EXPECT_EQ(profile().Rank, 4);
  EXPECT_EQ(Saved().Rank, 4);
  EXPECT_EQ(TextOf("Canvas/Header/Profile/Rank"), "4");
  Back();  // one back from the garage reaches the main panel
  EXPECT_EQ(ShownPanels(), Names{"MainMenu"});

  Reenter();  // the flags were consumed
  EXPECT_EQ(ShownPanels(), Names{"MainMenu"});
  EXPECT_FALSE(menu().isSubMenuVisible);
}

TEST_F(Navigation, TheNamePromptComesForTheDefaultNameOnlyAfterATenthOfASecond) {
  struct Case {
    const char* name;
    bool prompt;
  };
  // The comparison is exact, so "player" in lower case counts as a chosen name. "Player" is
  // repeated at the end to show that the prompt returns on a later entry and is not used up by the
  // first one.
  for (Case c : {Case{"Player", true}, Case{"player", false}, Case{"Tester", false}, Case{"Player", true}}) {
    SCOPED_TRACE(c.name);
    profile().playerName = c.name;
    Reenter();
    // Right after entry the dialog must still be closed. Without this check a prompt that came at
    // once would pass too.
    EXPECT_FALSE(Shown(kDialogs + "PlayerName"));
    Wait(0.15f);
    EXPECT_EQ(Shown(kDialogs + "PlayerName"), c.prompt);
  }
}

// Stands in for the room lobby, which opens its own name panel.
class LobbyProbe : public Component {
 public:
  // One element for each call, holding its argument, so a test can check both how often the panel
  // was asked for and with which value.
  std::vector<bool> asked;
  void showNamePanel(bool show) { asked.push_back(show); }
};

TEST_F(Navigation, WithARoomLobbyTheNamePromptIsTheLobbysPanel) {
  // The menu cannot know this class, which is local to the test, so the method has to be
  // registered under its name to be reachable. The string must match the name the menu calls.
  TypeRegistry::Get().ComponentType<LobbyProbe>("LobbyProbe").method("showNamePanel", &LobbyProbe::showNamePanel);
  SceneObject* lobbyObject = SceneObject::Create("Lobby");
  // Reenter loads the scene again. The object has to outlive that load, because the lobby pointer
  // taken below is still read at the end.
  SurviveSceneLoads(lobbyObject);
  auto* lobby = lobbyObject->AddComponent<LobbyProbe>();
  profile().playerName = "Player";
  Reenter();
  // multiLobbyPanel is a field of the menu that Reenter has just brought up, so it is set
  // afterwards, and before Wait lets the prompt's delay run out.
  menu().multiLobbyPanel = lobbyObject;
  Wait(0.2f);
  // Exactly one call, with true: the lobby is asked once to show its panel, and the menu's own
  // dialog stays closed.
  EXPECT_EQ(lobby->asked, std::vector<bool>{true});
  EXPECT_FALSE(Shown(kDialogs + "PlayerName"));
}

TEST_F(Navigation, TheHeaderShowsTheProfile) {
  profile().PlayerGold = 1234;
  profile().PlayerCash = 56789;
  profile().Rank = 7;
  profile().playerName = "Ada Ölz";
  profile().countryCode = "de";
  profile().playerAwatarId = 3;
  // The values were written straight into the profile, so the header has to be told to read them
  // again.
  menu().RefreshData();
  EXPECT_EQ(TextOf("Canvas/Header/Gold/Amount"), "1234");
  EXPECT_EQ(TextOf("Canvas/Header/Cash/Amount"), "56789");
  EXPECT_EQ(TextOf("Canvas/Header/Profile/Rank"), "7");
  // The header shows the name in capitals. The two-byte Ö is already one and has to come through
  // the conversion intact.
  EXPECT_EQ(TextOf("Canvas/Header/Profile/Name"), "ADA ÖLZ");
  EXPECT_EQ(SpriteOf("Canvas/Header/Profile/Avatar/Picture"), "avatars/avatar3");
  EXPECT_EQ(SpriteOf("Canvas/Header/Profile/Flag"), "flags/de");

  profile().countryCode.reset();  // no code: the world flag
  profile().playerAwatarId = 99;  // out of the avatar list: the picture stays
  menu().RefreshData();
  EXPECT_EQ(SpriteOf("Canvas/Header/Profile/Flag"), "flags/ew");
  EXPECT_EQ(SpriteOf("Canvas/Header/Profile/Avatar/Picture"), "avatars/avatar3");
}

TEST_F(Navigation, GetSpriteGivesTheChosenHelmetOrARandomOneOutOfRange) {
  const auto& helmets = menu().helmetsSpriteList;
  ASSERT_EQ(helmets.size(), 12u);
  // With twelve helmets the valid indices run from 0 to 11, and both ends must give their own
  // sprite.
  EXPECT_EQ(menu().GetSprite(0).name(), helmets[0].name());
  EXPECT_EQ(menu().GetSprite(11).name(), helmets[11].name());
  // The fixed seed makes the draws repeatable. With 200 even draws from twelve helmets, the chance
  // of missing one is about 12 * (11/12)^200, less than one in a million.
  Random::InitState(5);
  // One below the range, the first index past it, and one far beyond.
  for (int outside : {-1, 12, 1000}) {
    // A new set for each index, so every out-of-range value has to reach all the helmets by
    // itself.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
      AssetRef<Sprite> s = menu().GetSprite(outside);
      ASSERT_TRUE(s) << outside;
      seen.insert(s.name());
    }
    EXPECT_EQ(seen.size(), helmets.size()) << outside;  // every helmet can come up
  }
}

TEST_F(Navigation, OutwardActionsOpenAddressesAndSendTheirEvents) {
  Click(kPanels + "MainMenu/Rate");
  Click(kPanels + "MainMenu/Social");
  Click(kPanels + "MainMenu/Share");
  Click(kPanels + "MainMenu/Leaderboard");
  std::vector<std::string> opened = Application::openedURLs();
  // Four buttons were clicked but three addresses opened: the leaderboard button adds an event and
  // no address. The assertion also protects the indexing below.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "https://store.example/details?id=com.wreckvale.game");
  EXPECT_EQ(opened[1], "https://social.example/wreckvale");
  // Share: the text on the clipboard and a new mail carrying it.
  EXPECT_EQ(Clipboard::lastSetText(),
            "Free Download Wreckvale from Google Play Store. https://store.example/details?id=com.wreckvale.game");
  // The body is percent-encoded, with a space as %20, ':' as %3A, '/' as %2F, '?' as %3F and '='
  // as %3D. Unencoded, a reserved character in the text could be read as part of the mail link
  // itself.
  EXPECT_EQ(opened[2],
            "mailto:?subject=Quillon&body=Free%20Download%20Wreckvale%20from%20Google%20Play%20Store.%20"
            "https%3A%2F%2Fstore.example%2Fdetails%3Fid%3Dcom.wreckvale.game");

  Click(kPanels + "MainMenu/FreeGold");
  EXPECT_TRUE(Shown(kDialogs + "FreeGold"));
  // The dialog has to be closed first, because an open one takes the clicks meant for the panel
  // behind it.
  Click(kDialogs + "FreeGold/Box/NoThanks");
  Click(kPanels + "MainMenu/MoreGames");
  EXPECT_TRUE(Shown(kDialogs + "MoreGames"));
  Click(kDialogs + "MoreGames/Box/Close");
  EXPECT_FALSE(menu().isSubMenuVisible);
  // The whole list is compared, in click order, so it also proves that Share and MoreGames send no
  // event. An entry is the event's name followed by its parameters as JSON, {} when there are
  // none.
  EXPECT_EQ(Events(), (std::vector<std::string>{"Rate Us {}", "FB {}", "Leaderboard {}",
                                                R"(FreeGold {"position":"MainMenu"})"}));

  Click(kPanels + "MainMenu/Exit");
  EXPECT_EQ(TextOf(kDialogs + "Exit/Box/Message"), "Do you really want to quit the game?");  // it quits
  Click(kDialogs + "Exit/Box/No");
  EXPECT_FALSE(world.engine().quitRequested());
  Click(kPanels + "MainMenu/Exit");
  Click(kDialogs + "Exit/Box/Yes");
  EXPECT_TRUE(world.engine().quitRequested());
}

TEST_F(Navigation, TheSavedSoundAndSteeringApplyOnEveryEntry) {
  profile().isSoundOn = false;
  profile().SelectedControl = 2;
  profile().isHighQuality = true;
  Reenter();
  EXPECT_EQ(SoundMixer::volume(), 0.0f);
  EXPECT_EQ(DrivingControls::mobileController, MobileController::SteeringWheel);
  // High quality corresponds to level 5 here, and switching it off to level 0.
  EXPECT_EQ(GraphicsQuality::level(), 5);
  // The second round turns sound and quality the other way, so its results cannot be left over
  // from the first entry.
  profile().isSoundOn = true;
  profile().SelectedControl = 7;  // not a steering choice: the current one stays
  profile().isHighQuality = false;
  Reenter();
  EXPECT_EQ(SoundMixer::volume(), 1.0f);
  EXPECT_EQ(DrivingControls::mobileController, MobileController::SteeringWheel);
  EXPECT_EQ(GraphicsQuality::level(), 0);
}

}  // namespace
}  // namespace wv::test
