#pragma once
// One friend in the friend list: name, an online marker, the room the friend
// is in with a join button, a tick box for the next invitation, and a
// button that takes the friend off the list.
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
  Ref<Button> RemoveButton;
  std::string userId;
  FriendInfo info;

  // Set by the list that made the row.
  Ref<FriendListView> list;

  void Initialize(std::string friendUserId);
  void Refresh(const FriendInfo& friendInfo);
  void Start() override;
  void OnJoinClicked();
  void OnTicked(bool on);
  void OnRemoveClicked();

 private:
  bool listening_ = false;
};

}  // namespace wv
