#pragma once
// One friend in the friend list: name, an online marker, the room the friend
// is in with a join button, and a tick box for the next invitation.
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "rooms/RoomTypes.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace wv {

class FriendListView;

class FriendListEntry : public Component {
 public:
  Ref<Text> NameText;
  Ref<Image> OnlineMarker;
  Ref<Text> OnlineText;
  Ref<Text> RoomText;
  Ref<Button> JoinButton;
  Ref<Toggle> InviteToggle;
  std::string userId;
  FriendInfo info;

  // Set by the list that made the row.
  Ref<FriendListView> list;

  void Initialize(std::string friendUserId);
  void Refresh(const FriendInfo& friendInfo);
  void Start() override;
  void OnJoinClicked();
  void OnTicked(bool on);

 private:
  bool listening_ = false;
};

}  // namespace wv
