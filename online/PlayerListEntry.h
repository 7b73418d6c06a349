#pragma once
// One row of the in-room lobby: the player's avatar, flag and name, and the
// ready state. The local player's own row publishes the player's country,
// avatar and a false ready flag when it starts, resets the score, and turns
// ready 2 seconds later. Bot rows (offline fallback) always read ready.
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "math/Color.h"
#include "rooms/RoomTypes.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wv {

class PlayerListEntry : public Component {
 public:
  Ref<Text> PlayerNameText;
  Ref<Image> PlayerColorImage;  // the avatar
  Ref<Image> PlayerCountry;     // the flag
  Ref<Text> PlayerReadyButton;
  Ref<Image> PlayerReadyImage;
  Color readyColor = Color::green();
  int ownerId = 0;  // actor number
  bool isPlayerReady = false;
  bool isDummy = false;

  void Initialize(int playerId, std::string playerName);
  void Start() override;
  void setReady();
  void SetPlayerReady(bool ready);
  void SetCountry(std::string code);
  void SetPlayerAwatar(int id);
  void SetCountrySpriteRandom();
  // Shows whichever of "IsPlayerReady", "PlayerCountry", "PlayerAwatar" the table holds.
  void ApplyProperties(const PropertyTable& properties);

  // The row is the local player's own.
  bool isOwn() const;
};

}  // namespace wv
