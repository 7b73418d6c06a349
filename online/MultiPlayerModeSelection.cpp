/*
 * Maps a menu button's id to a lobby call; ids 2 and 3 stop at a popup when there is no internet,
 * id 1 skips that check.
 */
#include "online/MultiPlayerModeSelection.h"

#include "ads/AnalyticsReporter.h"
#include "menus/MainMenuManager.h"
#include "online/MultiLobbyPanel.h"
#include "profile/MConstants.h"

namespace wv {

void MultiPlayerModeSelection::SelectMode(int id) {
  LoadLevel(id);
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::SelectMode(id));
}

void MultiPlayerModeSelection::LoadLevel(int id) {
  MultiLobbyPanel* lobby = lobbyMain.get();
  if (!lobby) return;
  if (id == 2 || id == 3) {
    if (!MConstants::IsInternetConnection()) {
      if (MainMenuManager::Instance) MainMenuManager::Instance->showSubMenu(SubMenuNames::NO_INTERNET);
      return;
    }
    // Stored before the click handler runs, so a choice left from an earlier press is overwritten:
    // id 3 gives true, id 2 false.
    lobby->isQuickMatch = id == 3;
    lobby->OnLoginButtonClicked();
    MConstants::CurrentGameMode = MConstants::GAME_MODES::MULTI_PLAYER;
  } else if (id == 1) {
    lobby->isQuickMatch = true;
    lobby->OnOffLineButtonClicked();
    MConstants::CurrentGameMode = MConstants::GAME_MODES::MULTI_PLAYER;
  }
}

}  // namespace wv
