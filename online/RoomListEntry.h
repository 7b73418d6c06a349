#pragma once
// One row of the room list: the room's name, its players and maximum
// ("2 / 4"), and a join button that joins that room by name.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace wv {

class RoomListEntry : public Component {
 public:
  Ref<Text> RoomNameText, RoomPlayersText;
  Ref<Button> JoinRoomButton;
  std::string roomName;

  void Start() override;
  void Initialize(std::string name, int currentPlayers, int maxPlayers);
  void OnJoinRoomButtonClicked();

 private:
  bool listening_ = false;
};

}  // namespace wv
