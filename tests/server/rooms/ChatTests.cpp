// The chat tier and friend look-ups against a real server on 127.0.0.1.
#include <gtest/gtest.h>

#include "rooms/ChatClient.h"
#include "server/rooms/RoomNet.h"
#include "support/RoomRecorder.h"

namespace wv {
namespace {

// Chat clients report to a log that turns callbacks into text lines, and tests wait for a certain
// line or client state while servicing the clients in a loop. The first test covers messages,
// status, a user id already in use and going off line. The second adds room clients and asks who
// is on line and in which room.
struct ChatLog : ChatCallbacks {
  std::vector<std::string> lines;
  DisconnectCause cause = DisconnectCause::None;
  void OnChatConnected() override { lines.push_back("connected"); }
  void OnChatDisconnected(DisconnectCause c) override {
    cause = c;
    lines.push_back(std::string("disconnected ") + DisconnectCauseName(c));
  }
  void OnPrivateMessage(const std::string& sender, const std::string& message, const std::string& channel) override {
    lines.push_back("pm " + sender + " " + channel + " " + message);
  }
  void OnStatusUpdate(const std::string& user, int status, bool, const std::string&) override {
    lines.push_back("status " + user + " " + std::to_string(status));
  }
  // Compares whole lines, so the expected text must match the format built above exactly, spaces
  // included.
  bool Has(const std::string& l) const { return std::find(lines.begin(), lines.end(), l) != lines.end(); }
};

// Services the given clients about once a millisecond until the condition holds, and returns false
// when the time is up. The condition is tested before the first round, so one that already holds
// returns at once. A client left out of the list makes no progress here.
bool PumpChat(const std::vector<ChatClient*>& chats, const std::function<bool()>& done, double seconds = 5) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    for (auto* c : chats) c->Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(ChatTest, PrivateMessagesCarryTheServersSenderAndStatusReachesFriends) {
  auto server = test::StartServer();
  ChatLog la, lb;
  // The clients keep pointers to the logs, so the logs are declared first and destroyed last.
  ChatClient a(&la), b(&lb);
  ASSERT_TRUE(a.Connect("user-a", "Ada", server->address()));
  ASSERT_TRUE(b.Connect("user-b", "Bob", server->address()));
  ASSERT_TRUE(PumpChat({&a, &b}, [&] { return a.canChat() && b.canChat(); }));
  ASSERT_TRUE(b.AddFriends({"user-a"}));
  // Ada has set no status yet: 2 is what the server reports for her merely being connected.
  ASSERT_TRUE(PumpChat({&a, &b}, [&] { return lb.Has("status user-a 2"); })) << "an on-line friend's status at once";
  ASSERT_TRUE(a.SendPrivateMessage("user-b", "INVITE_SEND;Room 1234;Come and play"));
  // Sent after the private message on the same connection, so once this status has arrived the
  // message is looked for without another wait.
  ASSERT_TRUE(a.SetOnlineStatus(ChatUserStatus::Playing));
  ASSERT_TRUE(PumpChat({&a, &b}, [&] { return lb.Has("status user-a 4"); }));
  // The line reads sender, channel, message: the sender is the user id and not the nickname Ada,
  // and the channel is that id with an @ before it.
  EXPECT_TRUE(lb.Has("pm user-a @user-a INVITE_SEND;Room 1234;Come and play"));
  EXPECT_TRUE(a.SendPrivateMessage("user-nobody", "lost"));  // sent, and dropped by the server
  EXPECT_FALSE(a.SendPrivateMessage("user-b", std::string(2000, 'x'))) << "oversize";
  // A second connection may not take a user id that is on line.
  ChatLog lc;
  ChatClient impostor(&lc);
  // Connect returns true because it only starts the attempt; the refusal comes later as a
  // disconnect with its cause.
  ASSERT_TRUE(impostor.Connect("user-a", "Mallory", server->address()));
  ASSERT_TRUE(PumpChat({&a, &b, &impostor}, [&] { return impostor.state() == ChatState::Disconnected; }));
  EXPECT_EQ(lc.cause, DisconnectCause::UserIdInUse);
  // Going off line tells the friends.
  a.Disconnect();
  // Ada's client is still serviced after Disconnect, so its goodbye can go out.
  ASSERT_TRUE(PumpChat({&a, &b}, [&] { return lb.Has("status user-a 0"); }));
  EXPECT_EQ(la.cause, DisconnectCause::DisconnectByClient);
  // Only the message to user-nobody counts; the oversize one was refused by the sending client.
  EXPECT_EQ(server->metrics().chatUndelivered.load(), 1u);
}

TEST(ChatTest, FriendLookUpsTellWhoIsOnLineAndInWhichRoom) {
  auto server = test::StartServer();
  // Three cases are asked about: a user in a room, one connected only to chat, and one not
  // connected at all.
  RoomClient inRoom(test::ClientSettings(server->address())), asker(test::ClientSettings(server->address()));
  inRoom.SetUserId("user-playing");
  asker.SetUserId("user-asker");
  ChatLog lc;
  ChatClient chatting(&lc);
  ASSERT_TRUE(chatting.Connect("user-chatting", "C", server->address()));
  ASSERT_TRUE(inRoom.ConnectUsingSettings());
  ASSERT_TRUE(asker.ConnectUsingSettings());
  // PumpUntil takes room clients only, so the chat client is serviced from inside the condition.
  auto pump = [&](const std::function<bool()>& done) {
    return test::PumpUntil({&inRoom, &asker}, [&] {
      chatting.Service();
      return done();
    });
  };
  ASSERT_TRUE(pump([&] { return inRoom.isConnectedAndReady() && asker.isConnectedAndReady() && chatting.canChat(); }));
  ASSERT_TRUE(inRoom.CreateRoom("Friends Room"));
  ASSERT_TRUE(pump([&] { return inRoom.inRoom(); }));
  test::RoomRecorder rec(asker);
  ASSERT_TRUE(asker.FindFriends({"user-playing", "user-chatting", "user-away"}));
  ASSERT_TRUE(pump([&] { return rec.Count("FriendList"); }));
  // The answers are read by position, in the order in which the ids were asked for.
  ASSERT_EQ(rec.lastFriends.size(), 3u);
  EXPECT_TRUE(rec.lastFriends[0].isOnline);
  EXPECT_TRUE(rec.lastFriends[0].isInRoom);
  EXPECT_EQ(rec.lastFriends[0].room, "Friends Room");
  // A chat connection alone is enough to count as on line.
  EXPECT_TRUE(rec.lastFriends[1].isOnline);
  EXPECT_FALSE(rec.lastFriends[1].isInRoom);
  EXPECT_FALSE(rec.lastFriends[2].isOnline);
  // When the player leaves the room, the next look-up says so.
  ASSERT_TRUE(inRoom.LeaveRoom());
  // The player stays connected after leaving, so the next answer must say on line but not in a
  // room.
  ASSERT_TRUE(pump([&] { return inRoom.state() == ClientState::ConnectedToMaster; }));
  // Without this the first answer would satisfy the wait below before the second one came.
  rec.Clear();
  ASSERT_TRUE(asker.FindFriends({"user-playing"}));
  ASSERT_TRUE(pump([&] { return rec.Count("FriendList"); }));
  EXPECT_TRUE(rec.lastFriends[0].isOnline);
  EXPECT_FALSE(rec.lastFriends[0].isInRoom);
}

}  // namespace
}  // namespace wv
