/*
 * Fills the lobby with bot rows through a timer chain: DrawDummyPlayerList clears the old rows and
 * starts it, and each setData adds at most one row and schedules the next call until index reaches
 * NO_AI_CAR.
 */
#include "online/DumyLobbyPlayerList.h"

#include "core/SceneObject.h"
#include "menus/MainMenuManager.h"
#include "online/MultiLobbyPanel.h"
#include "online/PlayerListEntry.h"
#include "profile/MultiPlayerGame.h"

namespace wv {

void DumyLobbyPlayerList::DrawDummyPlayerList() {
  MultiPlayerGame::isSinglePlayer = true;
  if (PlayerLIstObject)
    for (Transform* child : PlayerLIstObject->transform()->children()) Destroy(child->gameObject());
  index = 0;
  Invoke("setData", 0.25f);
}

void DumyLobbyPlayerList::setData() {
  // Ends the chain. With three bots, rows appear at about 0.25, 0.5 and 0.75 seconds, and the call
  // at 1.0 stops here.
  if (index >= MultiPlayerGame::NO_AI_CAR) return;
  MultiLobbyPanel* lobby = MultiLobbyPanel::Find();
  const auto& roster = MultiPlayerGame::TempNamesList;
  if (lobby && lobby->PlayerListEntryPrefab && PlayerLIstObject && static_cast<size_t>(index) < roster.size()) {
    const AIPlayerData& bot = roster[static_cast<size_t>(index)];
    SceneObject* row = SceneObject::Instantiate(*lobby->PlayerListEntryPrefab, PlayerLIstObject->transform());
    row->transform()->SetLocalScale(Vector3::one());
    if (PlayerListEntry* entry = row->GetComponent<PlayerListEntry>()) {
      entry->isDummy = true;
      entry->Initialize(index * 2505, bot.aiName);
      entry->SetCountry(bot.aiCountry);
      // A helmet of its own, as a player's row has.
      if (entry->PlayerColorImage && MainMenuManager::Instance)
        entry->PlayerColorImage->sprite = MainMenuManager::Instance->GetSprite(index + 1);
    }
  }
  // Advances even when no row could be made, so a missing prefab or a short roster cannot keep the
  // timer running forever.
  ++index;
  Invoke("setData", 0.25f);
}

std::string DumyLobbyPlayerList::getRandomeName(std::vector<std::string>& list) {
  return MultiPlayerGame::getRandomeName(list);
}

}  // namespace wv
