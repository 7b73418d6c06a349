#pragma once
// Invitations over the room service's chat: a private message
// "INVITE_SEND;<room>;<text>" to a friend's user id. An incoming one (not
// from the player's own id, with all three fields) shows the invitation
// popup with its text and room. The chat connects as the profile's user id
// when the lobby reaches the service, and goes online (status 2).
#include <string>
#include <string_view>

#include "core/Component.h"
#include "core/Object.h"
#include "rooms/ChatClient.h"

namespace wv {

class InvitationHandler;

// Text that can ride in an invitation's field: no ';' (the separator) and no markup.
std::string CleanInvitationText(std::string_view text);

class ChatManager : public Component, public ChatCallbacks {
 public:
  static inline const std::string kInviteMarker = "INVITE_SEND";

  ChatClient* chatClient = nullptr;  // the room service's chat client
  Ref<InvitationHandler> invitationHandler;
  // The chat server ("" uses the room service's settings).
  std::string chatAppSettings;

  // The user id the chat connects as (the profile's).
  std::string UserName() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void challengeFriend(std::string id, std::string message, std::string roomName);
  // Connects the chat when it is not connected (and can be).
  void ConnectChat();
  void DisconnectChat();
  void Connect() { ConnectChat(); }

  // Chat notices.
  void OnPrivateMessage(const std::string& sender, const std::string& message,
                        const std::string& channelName) override;
  void OnChatConnected() override;
  void OnConnected() { OnChatConnected(); }
  void DebugReturn(int level, const std::string& message) override;
};

}  // namespace wv
