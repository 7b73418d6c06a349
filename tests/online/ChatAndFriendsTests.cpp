// Invitations over chat and the friend list, in the real menu scene against
// the in-process room server.
#include "LobbyFixture.h"

#include "core/Prefs.h"
#include "input/Input.h"
#include "input/Clipboard.h"
#include "online/ChatManager.h"
#include "online/FriendListEntry.h"
#include "online/FriendListView.h"
#include "online/InvitationHandler.h"

namespace wv::test {
namespace {

const std::string kPanels = "Canvas/Panels/";

struct ChatPeer : ChatCallbacks {
  std::vector<std::string> messages;  // "sender: text"
  void OnPrivateMessage(const std::string& sender, const std::string& message, const std::string&) override {
    messages.push_back(sender + ": " + message);
  }
};

}  // namespace

class ChatScene : public LobbyScene {
 protected:
  ChatManager& chat() { return *FindAny("OnlineLobby")->GetComponent<ChatManager>(); }
  InvitationHandler& invitation() { return *FindAny("Canvas/Dialogs/Invitation")->GetComponent<InvitationHandler>(); }
  FriendListView& friendList() { return *FindAny(kPanels + "FriendsMatch/Friends")->GetComponent<FriendListView>(); }
  std::string ownId() { return profile().userId.value_or(""); }

  // The friends screen, connected (and the chat with it).
  void OpenFriends() {
    EnterOnlineMenu();
    Click(kPanels + "OnlineModes/Friends");
    ASSERT_TRUE(StepUntil([&] { return Panel() == MenuNames::FRIENDS_MATCH; }));
    ASSERT_TRUE(StepUntil([&] { return chat().chatClient && chat().chatClient->canChat(); }));
  }
  void ConnectChat(Peer& p, ChatPeer& listener) {
    p.chat.SetListener(&listener);
    ASSERT_TRUE(p.chat.Connect(p.client.userId(), p.client.nickName()));
    ASSERT_TRUE(StepUntil([&] { return p.chat.canChat(); }));
  }
};

// Incoming private messages: only an invitation with all three fields, from
// someone else, shows the popup (text and room); a second ';' cuts the text.
TEST_F(ChatScene, OnlyWellFormedInvitationsFromOthersAreShown) {
  chat().UserName();  // the profile's id, made now
  ASSERT_FALSE(ownId().empty());
  struct Case {
    const char* what;
    std::string sender, message;
    bool shown;
    std::string text, room;
  } cases[] = {
      {"an invitation", "friend-1", "INVITE_SEND;Room 1234;Join my match", true, "Join my match", "Room 1234"},
      {"a second ';' cuts the text", "friend-1", "INVITE_SEND;Room 9;Come;now", true, "Come", "Room 9"},
      {"markup in the text", "friend-1", "INVITE_SEND;Room 9;<color=red>Hi</color>", true, "Hi", "Room 9"},
      {"from the player's own id", "", "INVITE_SEND;Room 1234;Join my match", false, "", ""},
      {"too few fields", "friend-1", "INVITE_SEND;Room 1234", false, "", ""},
      {"not an invitation", "friend-1", "hello;there;you", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    invitation().gameObject()->SetActive(false);
    invitation().roomToJoin.clear();
    chat().OnPrivateMessage(c.sender.empty() ? ownId() : c.sender, c.message, "@x");
    EXPECT_EQ(Shown("Canvas/Dialogs/Invitation"), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(invitation().msgTextView->text, c.text);
    EXPECT_EQ(invitation().roomToJoin, c.room);
  }
}

// An invitation sent by a friend over the service's chat shows here, and
// accepting it takes the player into the friend's room; an invitation sent
// from here reaches the friend as "INVITE_SEND;room;text".
TEST_F(ChatScene, InvitationsTravelBothWaysAndAcceptingJoinsTheRoom) {
  OpenFriends();
  Peer& friendPeer = AddPeer("Pal");
  ChatPeer heard;
  ConnectChat(friendPeer, heard);
  ASSERT_TRUE(friendPeer.client.CreateRoom("Pal's Room", RoomOptions{}));
  ASSERT_TRUE(StepUntil([&] { return friendPeer.joined; }));

  ASSERT_TRUE(friendPeer.chat.SendPrivateMessage(ownId(), "INVITE_SEND;Pal's Room;Pal wants a rematch"));
  ASSERT_TRUE(StepUntil([&] { return Shown("Canvas/Dialogs/Invitation"); }));
  EXPECT_EQ(invitation().msgTextView->text, "Pal wants a rematch");
  EXPECT_EQ(invitation().roomToJoin, "Pal's Room");
  Click("Canvas/Dialogs/Invitation/Box/Accept");
  ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
  EXPECT_EQ(rooms().currentRoom()->name(), "Pal's Room");
  EXPECT_EQ(Panel(), MenuNames::PLAYER_LOBBY);

  chat().challengeFriend(friendPeer.client.userId(), "Tester wants a rematch", "Tester's Room");
  ASSERT_TRUE(StepUntil([&] { return !heard.messages.empty(); }));
  EXPECT_EQ(heard.messages[0], ownId() + ": INVITE_SEND;Tester's Room;Tester wants a rematch");
}

// An accepted invitation while not connected connects first, then joins.
TEST_F(ChatScene, AcceptingAnInvitationConnectsFirst) {
  Peer& friendPeer = AddPeer("Pal");
  ASSERT_TRUE(friendPeer.client.CreateRoom("Pal's Room", RoomOptions{}));
  ASSERT_TRUE(StepUntil([&] { return friendPeer.joined; }));
  ASSERT_FALSE(rooms().isConnected());
  invitation().ShowMessage("Pal wants a rematch", "Pal's Room");
  Step(1);
  Click("Canvas/Dialogs/Invitation/Box/Accept");
  ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
  EXPECT_EQ(rooms().currentRoom()->name(), "Pal's Room");
}

// The friend list looks its friends up when shown and every 5 seconds while
// shown, shows who is online and in which room, and stops looking when hidden.
TEST_F(ChatScene, FriendLookUpsRepeatWhileShownAndStopWhenHidden) {
  Peer& pal = AddPeer("Pal");
  ChatPeer heard;
  ConnectChat(pal, heard);
  ASSERT_TRUE(pal.client.CreateRoom("Pal's Room", RoomOptions{}));
  ASSERT_TRUE(StepUntil([&] { return pal.joined; }));
  std::string stranger = "0123456789abcdef0123456789abcdef";
  FriendListView::StoreFriendIds({pal.client.userId(), stranger});

  OpenFriends();
  FriendListView& list = friendList();
  ASSERT_EQ(list.rows().size(), 2u);
  // Look-ups, counted by the status line they put up ("" again when answered).
  int lookUps = 0;
  std::string last;
  auto count = [&] {
    std::string now = list.UpdateStatusText->text;
    if (now == "Finding Friends..." && last != now) ++lookUps;
    last = now;
  };
  ASSERT_TRUE(StepUntil([&] {
    count();
    auto it = list.rows().find(pal.client.userId());
    return it != list.rows().end() && it->second->info.isInRoom;
  }));
  FriendListEntry* palRow = list.rows().at(pal.client.userId()).get();
  FriendListEntry* strangerRow = list.rows().at(stranger).get();
  EXPECT_TRUE(palRow->info.isOnline);
  EXPECT_EQ(palRow->RoomText->text, "Pal's Room");
  EXPECT_TRUE(palRow->JoinButton->gameObject()->activeInHierarchy());
  EXPECT_FALSE(strangerRow->info.isOnline);
  EXPECT_EQ(strangerRow->OnlineText->text, "OFFLINE");
  EXPECT_FALSE(strangerRow->JoinButton->gameObject()->activeInHierarchy());

  // The first look-up was made as the list showed; two more come in the next 10.5 seconds.
  lookUps = 0;
  for (int i = 0; i < 630; ++i) {
    Step(1);
    count();
  }
  EXPECT_EQ(lookUps, 2) << "at 5 and 10 seconds";

  Input::InjectBack();  // back to the online menu: the list is hidden
  Step(2);
  ASSERT_NE(Panel(), MenuNames::FRIENDS_MATCH);
  EXPECT_FALSE(list.IsInvoking("FindFriends"));
  lookUps = 0;
  for (int i = 0; i < 12 * 60; ++i) {
    Step(1);
    count();
  }
  EXPECT_EQ(lookUps, 0);
}

// Ticking friends offers the invite button; inviting makes a room for five
// that holds their seats and tells each of them by chat. A friend's join
// button joins the friend's room.
TEST_F(ChatScene, InvitingTickedFriendsMakesARoomAndTellsThem) {
  Peer& pal = AddPeer("Pal");
  ChatPeer heard;
  ConnectChat(pal, heard);
  FriendListView::StoreFriendIds({pal.client.userId()});
  OpenFriends();
  FriendListView& list = friendList();
  ASSERT_EQ(list.rows().size(), 1u);
  EXPECT_FALSE(Shown(kPanels + "FriendsMatch/Invite"));
  list.rows().begin()->second->InviteToggle->SetIsOn(true);
  Step(1);
  EXPECT_TRUE(Shown(kPanels + "FriendsMatch/Invite"));
  EXPECT_EQ(list.inviteFriendInfosList, (std::vector<std::string>{pal.client.userId()}));
  Click(kPanels + "FriendsMatch/Invite");
  ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
  const Room* room = rooms().currentRoom();
  EXPECT_EQ(room->maxPlayers(), 5);
  EXPECT_EQ(room->expectedUsers(), (std::vector<std::string>{pal.client.userId()}));
  ASSERT_TRUE(StepUntil([&] { return !heard.messages.empty(); }));
  EXPECT_EQ(heard.messages[0], ownId() + ": INVITE_SEND;" + room->name() + ";Tester invites you to a match");
}

TEST_F(ChatScene, AFriendsJoinButtonJoinsTheirRoom) {
  Peer& pal = AddPeer("Pal");
  ChatPeer heard;
  ConnectChat(pal, heard);
  ASSERT_TRUE(pal.client.CreateRoom("Pal's Room", RoomOptions{}));
  ASSERT_TRUE(StepUntil([&] { return pal.joined; }));
  FriendListView::StoreFriendIds({pal.client.userId()});
  OpenFriends();
  FriendListView& list = friendList();
  ASSERT_TRUE(StepUntil([&] { return !list.rows().empty() && list.rows().begin()->second->info.isInRoom; }));
  Step(2);
  Click(kPanels + "FriendsMatch/Friends/Rows/FriendListEntry(Clone)/Join");
  ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
  EXPECT_EQ(rooms().currentRoom()->name(), "Pal's Room");
}

// Friends are added by their id (checked), kept between runs, and the
// player's own id is shown and can be copied.
TEST_F(ChatScene, FriendsAreAddedByIdAndKept) {
  OpenFriends();
  FriendListView& list = friendList();
  EXPECT_EQ(list.ContentFeedback->text, "No Friends Found");
  EXPECT_EQ(TextOf(kPanels + "FriendsMatch/MyId/Id"), ownId());
  Click(kPanels + "FriendsMatch/MyId/Copy");
  Step(2);
  EXPECT_EQ(Clipboard::lastSetText(), ownId());

  struct Case {
    std::string typed;
    size_t friends;
    std::string feedback;
  } cases[] = {{"not an id!", 0, "That is not a driver ID"},
               {"", 0, "That is not a driver ID"},
               {"abcdef0123456789abcdef0123456789", 1, ""},
               {"abcdef0123456789abcdef0123456789", 1, ""},
               {ownId(), 1, "That is your own ID"},
               {" 00112233445566778899aabbccddeeff ", 2, ""},
               {"friend-three", 3, ""},
               {"friend-four", 4, ""},
               {"friend-five", 4, "Four friends at most: take one off first"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    list.friendIdInput->SetText(c.typed);
    list.AddFriend();
    EXPECT_EQ(list.rows().size(), c.friends);
    if (!c.feedback.empty()) {
      EXPECT_EQ(list.ContentFeedback->text, c.feedback);
    }
  }
  Step(2);
  Click(kPanels + "FriendsMatch/Friends/Rows/FriendListEntry(Clone)/Remove");  // the first row
  Step(2);
  EXPECT_EQ(FriendListView::StoredFriendIds(),
            (std::vector<std::string>{"00112233445566778899aabbccddeeff", "friend-three", "friend-four"}));
  Prefs::Reload();
  EXPECT_EQ(FriendListView::StoredFriendIds().size(), 3u);
}

}  // namespace wv::test
