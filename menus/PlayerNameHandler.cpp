/*
 * Loads the stored name and the country toggle into the dialog and writes the player's choices
 * back. The OK button stays hidden for the first 2 seconds. OnNameChanged saves the name before it
 * updates the room nickname, refreshes the main menu and perhaps starts the country detection, so
 * a failed save stops all three.
 */
#include "menus/PlayerNameHandler.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "menus/MainMenuManager.h"
#include "profile/MultiPlayerGame.h"
#include "profile/ProfileRecords.h"
#include "profile/ProfileTransaction.h"
#include "profile/RivalsCountryController.h"
#include "rooms/RoomClient.h"

namespace wv {

void PlayerNameHandler::OnEnable() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  std::string name = p->playerName.value_or("");
  // The name "Player" appears as an empty field, ready for typing.
  if (m_NameInput) m_NameInput->SetTextQuietly(name == "Player" ? "" : name);
  if (okButton) okButton->SetActive(false);
  Invoke("showOkBtn", 2);
  if (toggleAutoSelect) toggleAutoSelect->SetIsOnQuietly(p->autoSelectCountry);
}

void PlayerNameHandler::OnToggleAutoselect() {
  // Changes only the profile in memory; no save is requested here.
  if (PlayerDataSerializeable* p = Profile(); p && toggleAutoSelect) p->autoSelectCountry = toggleAutoSelect->isOn;
}

void PlayerNameHandler::showOkBtn() {
  if (okButton) okButton->SetActive(true);
}

void PlayerNameHandler::OnNameChanged() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  std::string name = m_NameInput ? m_NameInput->text : "";
  if (name.empty()) {
    RivalsCountryController* rivals = RivalsCountryController::Instance;
    // The country data supplies a random name when it is available.
    if (rivals && rivals->countryData) name = rivals->countryData->GetRandomPlayerName();
    else name = MultiPlayerGame::getDefaultPlayerName();
  }
  bool saved = ApplyAndSave([&name](PlayerDataSerializeable& profile) {
    profile.playerName = name;
    profile.isPlayerNameSet = true;
  });
  if (!saved) return;
  // The name others see in rooms.
  if (RoomClient* rooms = RoomClient::Main()) rooms->SetNickName(p->playerName.value_or(""));
  if (MainMenuManager::Instance) MainMenuManager::Instance->RefreshData();
  std::string code = p->countryCode.value_or("");
  // A stored country other than "EW" is kept, even with the toggle on.
  if (p->autoSelectCountry && (code.empty() || code == "EW")) {
    Debug::Log("Set country");
    if (MainMenuManager::Instance) MainMenuManager::Instance->SetCountryCode();
  }
}

}  // namespace wv
