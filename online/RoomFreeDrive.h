#pragma once
// The room match in the arena, for now free driving together: on a peer that
// arrives in room mode (the lobby loaded the arena for the room), the
// player's own car is made through the room service, so every member sees it
// and its state streams to them, at the spawn point of the player's actor
// number; the other members' cars follow their streams. The status line
// names the arena, the room and its drivers. The back key (or losing the
// connection) leaves the room and returns to the menus.
#include <string>
#include <vector>

#include "core/Object.h"
#include "profile/SpawnManager.h"
#include "rooms/RoomCallbacks.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"

namespace wv {


class RoomFreeDrive : public RoomCallbacksComponent {
 public:
  std::string arenaTitle;
  // The networked car templates, by garage car (entry id - 1).
  std::vector<std::string> roomCars;
  Ref<SpawnManager> spawnManager;
  Ref<Text> statusLabel;
  std::string menuScene = "UIScene";

  void Start() override;
  void Update() override;

  // Makes the local player's room car (replacing any car of the player's).
  CarController* SpawnRoomCar();
  // Leaves the room and goes back to the menus.
  void Leave();
  bool active() const { return active_; }
  CarController* car() const { return car_.get(); }

  void OnDisconnected(DisconnectCause cause) override;
  void OnPlayerEnteredRoom(const RoomPlayer& player) override;
  void OnPlayerLeftRoom(const RoomPlayer& player) override;

 private:
  Routine SpawnWhenReady();
  void updateStatus();
  bool active_ = false;
  bool leaving_ = false;
  Ref<CarController> car_;
};

}  // namespace wv
