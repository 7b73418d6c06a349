#pragma once
// An invitation from a friend: the friend's text and the room it names.
// Joining takes the player into that room (connecting first when needed);
// "later" just closes it.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class MultiLobbyPanel;

class InvitationHandler : public Component {
 public:
  Ref<Text> msgTextView;
  std::string roomToJoin;
  Ref<Text> roomText;            // the room's name, under the text
  Ref<MultiLobbyPanel> lobby;    // joins the room

  void ShowMessage(std::string msg, std::string roomToJoin);
  void OnAcceptInvitation();
  void Decline();
};

}  // namespace wv
