#pragma once
// The chat client of the room service: private messages to user ids, the
// online status others see, and the notices for both. It keeps its own
// connection to the service's chat tier (rooms.chatServer, or the room
// server), and like the room client it delivers notices on the main thread
// from Service().
//
// The server stamps the sender's user id on every message; a user id can be
// held by one live chat connection at a time (a second one is refused with
// UserIdInUse while the first is up).
#include <memory>
#include <string>
#include <vector>

#include "rooms/RoomTypes.h"

namespace wv {

class ChatClientImpl;

enum class ChatState { Disconnected, Connecting, Connected, Disconnecting };

class ChatCallbacks {
 public:
  virtual ~ChatCallbacks() = default;
  virtual void OnChatConnected() {}
  virtual void OnChatDisconnected(DisconnectCause /*cause*/) {}
  virtual void OnChatStateChange(ChatState /*state*/) {}
  // channelName: "@" followed by the other party's user id.
  virtual void OnPrivateMessage(const std::string& /*sender*/, const std::string& /*message*/,
                                const std::string& /*channelName*/) {}
  // A friend added with AddFriends changed status (or came on line).
  virtual void OnStatusUpdate(const std::string& /*userId*/, int /*status*/, bool /*gotMessage*/,
                              const std::string& /*message*/) {}
  // Diagnostics: level 1 error, 2 warning, 3 information.
  virtual void DebugReturn(int /*level*/, const std::string& /*message*/) {}
};

class ChatClient {
 public:
  explicit ChatClient(ChatCallbacks* listener = nullptr);
  ~ChatClient();
  ChatClient(const ChatClient&) = delete;
  ChatClient& operator=(const ChatClient&) = delete;

  void SetListener(ChatCallbacks* listener);

  // Connects as `userId` (required) with `nickName` to HOST:PORT, or to the
  // chat server the room settings name when `address` is "" ("local" uses the
  // game's in-process server). False when it could not start.
  bool Connect(const std::string& userId, const std::string& nickName, const std::string& address = "");
  void Disconnect();
  ChatState state() const;
  // Connected: messages and status changes can be sent.
  bool canChat() const;
  const std::string& userId() const;

  // A private message to a user id; the receiver's OnPrivateMessage gets it
  // with this client's user id as sender. False when it could not be sent.
  // A message to a user who is not on line is dropped by the server.
  bool SendPrivateMessage(const std::string& targetUserId, const std::string& message);
  // The status others see (ChatUserStatus: 2 is online), with an optional text.
  bool SetOnlineStatus(int status, const std::string& message = "");
  // Users whose status changes this client hears of (OnStatusUpdate).
  bool AddFriends(const std::vector<std::string>& userIds);
  bool RemoveFriends(const std::vector<std::string>& userIds);

  // Sends, receives and delivers notices.
  void Service();

 private:
  std::unique_ptr<ChatClientImpl> impl_;
};

}  // namespace wv
