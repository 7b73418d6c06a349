// The matchmaking screens in the real menu scene: the browser's pages and
// rows, quick match against full and open matches, the create form, the
// information popup and the connecting modal.
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "netmatch/AutoMatching.h"
#include "netmatch/LobbyInfoPanel.h"
#include "netmatch/LobbyServerEntry.h"
#include "netmatch/LobbyServerList.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"

namespace wv::test {
namespace {

// Both prefixes end in a slash, so a child's name can be appended directly.
const std::string kFind = "Canvas/Panels/OnlineModes/HostMatch/Find/";
const std::string kStrip = "Canvas/Panels/OnlineModes/HostMatch/Strip/";

// Tests here put matches straight into the store and then work the screens by pressing their
// buttons. What the game shows therefore comes through the real service, while the test decides
// what is listed.
class Screens : public NetSession {
 protected:
  // A listed match in the matchmaker, as a host would have made it.
  uint64_t List(const std::string& name, int size = 1, int max = 4, uint16_t port = 7) {
    // The port matters only when the game tries to join; a test that wants this passes the port of
    // a peer that is listening.
    mm::MatchRecord m;
    m.name = name;
    m.maxSize = max;
    m.hostAddress = "127.0.0.1";
    m.hostPort = port;
    m.hostToken = "token";
    store.Create(m, matchmaker->now());
    // The number of players is reported by heartbeat, not by Create, and goes with the host's
    // token. It needs the network id, which Create has filled in by then.
    store.Heartbeat(m.networkId, "token", size, matchmaker->now());
    return m.networkId;
  }
  void OpenOnline() {
    menu().showMenu(MenuNames::MUlTIPLAYER_MODE_SELCT_MENU);
    world.Step(2);
  }
  // The browser's rows that are not on their way out.
  std::vector<LobbyServerEntry*> Rows() {
    // Rows being destroyed can still hang under the parent after a refresh. Counting them would
    // mix the old page with the new one.
    std::vector<LobbyServerEntry*> out;
    for (Transform* t : Object(kFind + "List/Rows")->transform()->children())
      if (!t->gameObject()->isDestroying()) out.push_back(t->gameObject()->GetComponent<LobbyServerEntry>());
    return out;
  }
  LobbyServerList& Browser() { return *Get<LobbyServerList>("Canvas/Panels/OnlineModes/HostMatch/Find"); }
  bool ButtonOn(const std::string& path) { return Get<Button>(path)->interactable; }
  // An empty result stands for a closed popup, also when only a parent is hidden, so tests can
  // compare the text and the visibility in one step.
  std::string Popup() {
    SceneObject* info = Object("Canvas/Dialogs/NetInfo");
    return info && info->activeInHierarchy() ? TextOf("Canvas/Dialogs/NetInfo/Box/Message") : "";
  }
};

TEST_F(Screens, TheBrowserShowsFullPagesWithAWayOnAndTheLastPageWithout) {
  ServeMatchmaker();
  List("|DM| Bob Smith");
  List("|DM| Full House", 4, 4);
  List("");
  // Makes eight matches with the three above, which gives one page of six and a last page of two.
  for (int i = 0; i < 5; ++i) List("|DM| Room " + std::to_string(i));
  OpenOnline();
  Click(kStrip + "Find");
  ASSERT_TRUE(Until([&] { return Rows().size() == 6; }));
  EXPECT_TRUE(ButtonOn(kFind + "Next"));
  EXPECT_FALSE(ButtonOn(kFind + "Previous"));
  EXPECT_EQ(TextOf(kFind + "Page"), "1");
  auto rows = Rows();
  EXPECT_EQ(TextOf(kFind + "List/Rows/LobbyServerRow(Clone)/Mode"), "DM");
  // The prefix becomes the mode and the spaces are dropped, so "|DM| Bob Smith" is shown as
  // "BobSmith".
  EXPECT_EQ(rows[0]->m_ServerInfoText->text, "BobSmith");
  EXPECT_EQ(rows[0]->m_SlotInfo->text, "1/4");
  EXPECT_TRUE(rows[0]->m_JoinButton->interactable);
  EXPECT_EQ(rows[1]->m_SlotInfo->text, "4/4");
  // A full match stays visible, but its button is off so that it cannot be joined from here.
  EXPECT_FALSE(rows[1]->m_JoinButton->interactable);
  // The quick match's empty name still gives a readable row.
  EXPECT_EQ(rows[2]->m_ModeText->text, "DM");
  EXPECT_EQ(rows[2]->m_ServerInfoText->text, "QuickMatch");
  EXPECT_EQ(rows[0]->GetComponent<Image>()->color.b, 1.0f);
  EXPECT_NEAR(rows[1]->GetComponent<Image>()->color.b, 0.94f, 1e-6);

  Click(kFind + "Next");
  ASSERT_TRUE(Until([&] { return Rows().size() == 2; }));
  EXPECT_FALSE(ButtonOn(kFind + "Next"));
  EXPECT_TRUE(ButtonOn(kFind + "Previous"));
  EXPECT_EQ(TextOf(kFind + "Page"), "2");
  // The page index counts from 0 and the label from 1, so index 1 is shown as "2".
  EXPECT_EQ(Browser().m_CurrentPage, 1);
}

TEST_F(Screens, AnEmptyLaterPageKeepsThePageShownAndNoMatchesShowsTheMarker) {
  ServeMatchmaker();
  OpenOnline();
  Click(kStrip + "Find");
  ASSERT_TRUE(Until([&] { return Shown(kFind + "List/Empty"); }));
  EXPECT_FALSE(ButtonOn(kFind + "Next"));
  EXPECT_FALSE(ButtonOn(kFind + "Previous"));
  EXPECT_FALSE(Shown(kFind + "Page"));

  // Exactly one full page. A full page turns Next on although nothing follows, so the browser
  // learns that only by asking.
  for (int i = 0; i < 6; ++i) List("|DM| Room " + std::to_string(i));
  Click(kFind + "Refresh");
  ASSERT_TRUE(Until([&] { return Rows().size() == 6; }));
  EXPECT_FALSE(Shown(kFind + "List/Empty"));
  ASSERT_TRUE(ButtonOn(kFind + "Next"));
  Click(kFind + "Next");
  ASSERT_TRUE(Until([&] { return ButtonOn(kFind + "Next"); }));  // the answer came back
  // The empty answer must not move the index on, or the label and the rows would belong to
  // different pages.
  EXPECT_EQ(Browser().m_CurrentPage, 0);
  EXPECT_EQ(TextOf(kFind + "Page"), "1");
  EXPECT_EQ(Rows().size(), 6u);
}

TEST_F(Screens, QuickMatchSkipsFullMatchesAndHostsOrJoinsOneWithRoom) {
  ServeMatchmaker();
  List("|DM| Full", 4, 4);
  OpenOnline();
  Click(kStrip + "QuickMatch");
  ASSERT_TRUE(Until([&] { return layer().isHost() && nm().state == NetworkState::InLobby; }));
  // The full match and the one the quick match has just hosted for itself.
  EXPECT_EQ(store.count(), 2u);
  EXPECT_EQ(menu().currentMenuName, MenuNames::PLAYER_LOBBY);
  nm().Disconnect();
  // Waits until the game's own match has left the store, so that the next search cannot meet it.
  ASSERT_TRUE(Until([&] { return !layer().active() && store.count() == 1; }));

  // A match with room (its host speaks by hand) is joined.
  RawNetPeer host;
  // Join is not used for a peer that acts as host, so it is added by hand; otherwise Until would
  // never pump it and no Hello would be seen.
  peers.push_back(&host);
  List("|DM| Open", 1, 4, host.Listen());
  AutoMatching::Instance->startMatch();
  ASSERT_TRUE(Until([&] { return !host.Of(NetMessage::Hello).empty(); }));
  // The raw host never answers the Hello, which holds the game at this step: already in the lobby
  // state, with the popup still open.
  EXPECT_EQ(nm().state, NetworkState::InLobby);
  EXPECT_EQ(Popup(), "Entering lobby...");
}

TEST_F(Screens, TheCreateFormNeedsANameAndListsTheMatchUnderIt) {
  ServeMatchmaker();
  OpenOnline();
  Click(kStrip + "Create");
  const std::string form = "Canvas/Panels/OnlineModes/HostMatch/Create/Box/";
  // Pressed with the name still empty: the form has to stop with a message and make no match.
  Click(form + "CreateMatch");
  EXPECT_EQ(Popup(), "Server name cannot be empty!");
  Click("Canvas/Dialogs/NetInfo/Box/Button");
  EXPECT_EQ(Popup(), "");
  Get<InputField>(form + "Name")->SetText("Bob Smith");
  Click(form + "CreateMatch");
  ASSERT_TRUE(Until([&] { return menu().currentMenuName == MenuNames::PLAYER_LOBBY; }));
  mm::ListQuery all;
  auto listed = store.List(all, matchmaker->now());
  ASSERT_EQ(listed.size(), 1u);
  // The form puts the mode in front of the typed name. The space inside the name is kept here and
  // is dropped only for display.
  EXPECT_EQ(listed[0].name, "|DM| Bob Smith");
  EXPECT_EQ(Popup(), "");
}

TEST_F(Screens, ThePopupReplacesItsButtonsListenersAndClosesOnThePress) {
  auto* popup = Get<LobbyInfoPanel>("Canvas/Dialogs/NetInfo");
  int first = 0, second = 0;
  // False as the last argument shows the blocker in place of a usable button; true takes the
  // blocker away again.
  popup->Display("Wait", [&] { ++first; }, false);
  EXPECT_TRUE(Shown("Canvas/Dialogs/NetInfo/Box/Blocker"));
  popup->Display("Press", [&] { ++second; }, true);
  EXPECT_FALSE(Shown("Canvas/Dialogs/NetInfo/Box/Blocker"));
  EXPECT_EQ(Popup(), "Press");
  Click("Canvas/Dialogs/NetInfo/Box/Button");
  // If Display added its listener without removing the earlier one, the single press would have
  // run both and this would be 1.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(Shown("Canvas/Dialogs/NetInfo"));
}

TEST_F(Screens, CancellingTheConnectingModalLeavesAndStartsTheClientAgain) {
  ServeMatchmaker();
  OpenOnline();
  Click(kStrip + "QuickMatch");
  // The press schedules the fallback to single player, so it is pending before any match has been
  // found or made.
  EXPECT_TRUE(AutoMatching::Instance->IsInvoking("OnSinglePlayerClicked"));
  ASSERT_TRUE(Until([&] { return nm().state == NetworkState::InLobby; }));
  menu().ShowConnectingModal(true);
  EXPECT_EQ(Popup(), "Connecting...");
  Click("Canvas/Dialogs/NetInfo/Box/Button");
  // Cancelling ends in a state from which a new search can start: matchmaking type, Pregame and a
  // live matchmaker client. The pending fallback has to go too, or it would later pull the player
  // into a single-player match.
  EXPECT_EQ(nm().state, NetworkState::Pregame);
  EXPECT_EQ(nm().gameType, NetworkGameType::Matchmaking);
  EXPECT_NE(nm().matchMaker(), nullptr);
  EXPECT_FALSE(AutoMatching::Instance->IsInvoking("OnSinglePlayerClicked"));
}

TEST(MatchNames, SplitIntoModeAndServerTextWithDefaultsForMissingPieces) {
  struct Case {
    std::string name, mode, server;
  };
  // Bars separate the pieces, empty pieces are skipped and spaces are removed: "||CTF|| Night
  // Run|" gives "CTF" and "NightRun". A missing mode becomes "DM" and a missing server text
  // "QuickMatch".
  const Case cases[] = {
      {"|DM| Bob Smith", "DM", "BobSmith"},
      {"|DM|Solo", "DM", "Solo"},
      {"", "DM", "QuickMatch"},
      {"|DM| ", "DM", "QuickMatch"},
      {"||CTF|| Night  Run|", "CTF", "NightRun"},
  };
  for (const Case& c : cases) {
    // New strings for each case, so nothing left over from the one before can satisfy a check.
    std::string mode, server;
    SplitMatchName(c.name, mode, server);
    EXPECT_EQ(mode, c.mode) << c.name;
    EXPECT_EQ(server, c.server) << c.name;
  }
}

}  // namespace
}  // namespace wv::test
