/*
 * Puts the player's car into a room arena and takes the player back to the menu. Start decides
 * whether this is a room match; if so, a coroutine spawns the car and the status label follows the
 * room's members. The back key and a lost connection both end in Leave, which runs once.
 */
#include "online/RoomFreeDrive.h"

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "input/Input.h"
#include "menus/MainMenuManager.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "profile/SpawnManager.h"
#include "profile/StringBuilding.h"
#include "rooms/NetworkView.h"
#include "rooms/RoomClient.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleRegistry.h"

namespace wv {

void RoomFreeDrive::Start() {
  RoomClient* c = RoomClient::Main();
  // Stays false in other game modes, which turns off the back key and the disconnect handling
  // here.
  active_ = MConstants::CurrentGameMode == MConstants::GAME_MODES::MULTI_PLAYER && c && c->inRoom();
  if (!active_) {
    if (statusLabel) statusLabel->gameObject()->SetActive(false);
    return;
  }
  Debug::Log("Room arena " + arenaTitle + ": room " + c->currentRoom()->name());
  StartCoroutine(SpawnWhenReady());
  updateStatus();
}

Routine RoomFreeDrive::SpawnWhenReady() {
  // A frame later, so that whatever else the arena spawns on its start is there to be replaced.
  co_await NextFrame{};
  SpawnRoomCar();
}

CarController* RoomFreeDrive::SpawnRoomCar() {
  RoomClient* c = RoomClient::Main();
  if (!c || !c->inRoom() || roomCars.empty()) return nullptr;
  PlayerDataController* store = PlayerDataController::Instance;
  int index = store ? store->playerData.CurrentSelectedVehicle - 1 : 0;
  // Vehicles count from 1 and roomCars from 0: vehicle 3 takes index 2. A vehicle of 0, or one
  // past the list, falls back to the first car.
  if (index < 0 || index >= static_cast<int>(roomCars.size())) index = 0;
  int actor = c->localPlayer().actorNumber();
  Transform* point = spawnManager ? spawnManager->GetSpawnPointTransformByIndex(actor) : nullptr;
  Vector3 position = point ? point->position() : Vector3();
  Quaternion rotation = point ? point->rotation() : Quaternion::identity();
  // Upright: no pitch or roll from the spawn point.
  rotation.x = 0;
  rotation.z = 0;
  // Zeroing two parts shortens the quaternion: (0.5, 0.5, 0.5, 0.5) becomes (0, 0.5, 0, 0.5) with
  // length 0.71, and scaling it back gives a plain 90 degree turn.
  rotation = rotation.normalized();
  // A car of the player's that the room does not know goes first.
  if (CarController* old = VehicleRegistry::activePlayerVehicle()) {
    NetworkView* view = old->GetComponent<NetworkView>();
    // A car without a view exists on this peer alone and is destroyed locally. One with an own
    // view goes through the client, which knows it as a room object; another player's car is left
    // alone.
    if (!view) {
      VehicleRegistry::DeRegisterPlayerVehicle();
      Destroy(old->gameObject());
    } else if (view->isMine()) {
      c->Destroy(view);
    }
  }
  SceneObject* obj = c->Instantiate(roomCars[static_cast<size_t>(index)], position + Vector3(0, 1, 0), rotation, 0);
  CarController* car = obj ? obj->GetComponent<CarController>() : nullptr;
  car_ = car;
  // A failed spawn registers nothing and returns null.
  if (car) VehicleRegistry::RegisterPlayerVehicle(car, true, true);
  return car;
}

void RoomFreeDrive::updateStatus() {
  RoomClient* c = RoomClient::Main();
  if (!statusLabel || !c || !c->inRoom()) return;
  int n = static_cast<int>(c->playerList().size());
  std::string room =
      c->offlineMode() ? std::string("offline") : "room " + StringBuilding::StripMarkup(c->currentRoom()->name());
  statusLabel->SetText(Str(room, "   ", n, n == 1 ? " driver" : " drivers", "   Esc: leave"));
}

void RoomFreeDrive::Update() {
  if (!active_ || leaving_) return;
  if (Input::backKeyDown()) Leave();
}

void RoomFreeDrive::Leave() {
  if (leaving_) return;
  // Set before disconnecting, so the OnDisconnected notice that follows returns at once and does
  // not load the menu a second time.
  leaving_ = true;
  MainMenuManager::isGoToGrage = true;
  if (RoomClient* c = RoomClient::Main()) {
    // Offline play has no connection to close, so leaving it means switching the mode off.
    if (c->offlineMode()) c->SetOfflineMode(false);
    else c->Disconnect();
  }
  SceneManager::LoadScene(menuScene);
}

void RoomFreeDrive::OnDisconnected(DisconnectCause cause) {
  if (!active_ || leaving_) return;
  Debug::Log("OnDisconnected " + std::string(DisconnectCauseName(cause)));
  Leave();
}

void RoomFreeDrive::OnPlayerEnteredRoom(const RoomPlayer&) { updateStatus(); }

void RoomFreeDrive::OnPlayerLeftRoom(const RoomPlayer&) { updateStatus(); }

}  // namespace wv
