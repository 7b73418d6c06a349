/*
 * Fills a lobby row and keeps it in step with its player's room properties. Initialize has to run
 * before Start, because Start compares ownerId with the local actor number to find out whose row
 * it is. The local player's row writes properties to the room and draws the same values itself,
 * while other rows can be fed property tables through ApplyProperties. Both ways end in the same
 * three setters.
 */
#include "online/PlayerListEntry.h"

#include "core/SceneObject.h"
#include "menus/MainMenuManager.h"
#include "online/MultiLobbyPanel.h"
#include "online/PlayerNames.h"
#include "profile/CountriesFlags.h"
#include "profile/MultiPlayerGame.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileRecords.h"
#include "rooms/PlayerNumbering.h"
#include "rooms/RoomClient.h"
#include "rooms/ScoreUtility.h"

namespace wv {

void PlayerListEntry::Initialize(int playerId, std::string playerName) {
  ownerId = playerId;
  if (PlayerNameText) PlayerNameText->SetText(CleanPlayerName(playerName));
  RoomClient* c = RoomClient::Main();
  RoomPlayer p = c ? c->GetPlayer(playerId) : RoomPlayer();
  // This sprite, picked by player number, stays until an avatar or a flag replaces it. An id the
  // room does not know gives an empty player and leaves the image as it was.
  if (p && PlayerColorImage && MainMenuManager::Instance)
    PlayerColorImage->sprite = MainMenuManager::Instance->GetSprite(PlayerNumbering::GetPlayerNumber(p));
}

bool PlayerListEntry::isOwn() const {
  RoomClient* c = RoomClient::Main();
  // Outside a room no row counts as own, whatever its ownerId.
  return c && c->inRoom() && c->localPlayer().actorNumber() == ownerId;
}

void PlayerListEntry::Start() {
  if (!isOwn()) {
    if (isDummy) SetPlayerReady(true);
    return;
  }
  PlayerDataSerializeable* profile = Profile();
  std::string country = profile ? profile->countryCode.value_or("EW") : "EW";
  // value_or covers a missing code only; an empty one needs this second check.
  if (country.empty()) country = "EW";
  // The player's own row in the offline list: the flag takes the avatar's place, nothing is
  // published and no ready timer starts.
  if (isDummy) {
    if (PlayerColorImage) PlayerColorImage->sprite = CountriesFlags::LoadFlag(country);
    SetPlayerReady(isPlayerReady);
    return;
  }
  int avatar = profile ? profile->playerAwatarId : 0;
  // Only an avatar that exists is published (peers refuse others).
  int avatars = PlayerDataController::Instance
                    ? static_cast<int>(PlayerDataController::Instance->playerAwaterList.size())
                    : 0;
  // With 5 avatars the ids 0 to 4 pass and 5 becomes 0; with no list loaded, every id becomes 0.
  if (avatar < 0 || avatar >= avatars) avatar = 0;
  RoomClient* c = RoomClient::Main();
  // The ready flag goes out before the timer below flips it, so the room holds a value for this
  // player from the start.
  c->SetLocalPlayerProperties({{MultiPlayerGame::PLAYER_READY, Value(isPlayerReady)},
                               {MultiPlayerGame::PLAYER_COUNTRY, Value(country)},
                               {MultiPlayerGame::PLAYER_AWATAR, Value(static_cast<int64_t>(avatar))}});
  ScoreUtility::SetScore(c->localPlayer(), 0);
  SetCountry(country);
  SetPlayerAwatar(avatar);
  Invoke("setReady", 2);
}

// A toggle, not a setter: a second call would turn a ready player back to waiting.
void PlayerListEntry::setReady() {
  isPlayerReady = !isPlayerReady;
  SetPlayerReady(isPlayerReady);
  RoomClient* c = RoomClient::Main();
  if (!c) return;
  c->SetLocalPlayerProperties({{MultiPlayerGame::PLAYER_READY, Value(isPlayerReady)}});
  if (c->isMasterClient())
    if (MultiLobbyPanel* lobby = MultiLobbyPanel::Find()) lobby->LocalPlayerPropertiesUpdated();
}

void PlayerListEntry::SetPlayerReady(bool ready) {
  if (PlayerReadyButton) {
    PlayerReadyButton->SetText(ready ? "Ready!" : "Waiting..");
    PlayerReadyButton->color = ready ? readyColor : Color::white();
  }
  if (PlayerReadyImage) PlayerReadyImage->gameObject()->SetActive(ready);
}

void PlayerListEntry::SetCountry(std::string code) {
  if (PlayerCountry) PlayerCountry->sprite = CountriesFlags::LoadFlag(code);
}

void PlayerListEntry::SetPlayerAwatar(int id) {
  if (!PlayerColorImage || !PlayerDataController::Instance) return;
  const auto& avatars = PlayerDataController::Instance->playerAwaterList;
  // An id outside the list keeps the current sprite.
  if (id >= 0 && static_cast<size_t>(id) < avatars.size()) PlayerColorImage->sprite = avatars[static_cast<size_t>(id)];
}

void PlayerListEntry::SetCountrySpriteRandom() {
  if (PlayerColorImage) PlayerColorImage->sprite = CountriesFlags::getRandomConuntryFlag();
}

void PlayerListEntry::ApplyProperties(const PropertyTable& properties) {
  // Each value is checked for its type, so a missing or mistyped one is skipped and the others
  // still apply.
  if (const Value* v = properties.Find(MultiPlayerGame::PLAYER_READY); v && v->isBool()) SetPlayerReady(v->asBool());
  if (const Value* v = properties.Find(MultiPlayerGame::PLAYER_COUNTRY); v && v->isString()) SetCountry(v->asString());
  if (const Value* v = properties.Find(MultiPlayerGame::PLAYER_AWATAR); v && v->isInt())
    SetPlayerAwatar(static_cast<int>(v->asInt()));
}

}  // namespace wv
