/*
 * Creates a named match from the text the player typed. OnCreateClicked checks the name, shows the
 * connecting dialog and asks the manager for the match; the reply opens the lobby or a failure
 * popup.
 */
#include "netmatch/CreateGame.h"

#include "core/Log.h"
#include "menus/MainMenuManager.h"
#include "netmatch/NetworkManager.h"
#include "ui/InputField.h"

namespace wv {

// Typing "Fun" gives "|DM| Fun".
std::string MatchNameFor(const std::string& typedName) { return "|DM| " + typedName; }

void CreateGame::OnCreateClicked() {
  MainMenuManager* menu = MainMenuManager::Instance;
  std::string typed = m_MatchNameInput ? m_MatchNameInput->text : std::string();
  // The check is made on the typed text, because the prefixed name is never empty.
  if (typed.empty()) {
    if (menu) menu->ShowInfoPopup("Server name cannot be empty!", [] {});
    return;
  }
  std::string name = MatchNameFor(typed);
  Debug::Log(name);
  NetworkManager* nm = m_NetManager ? m_NetManager.get() : NetworkManager::s_Instance;
  if (!nm) return;
  if (menu) menu->ShowConnectingModal(false);
  // The menu may be gone when the reply comes, so the callback looks it up again through the Ref.
  Ref<MainMenuManager> menuRef(menu);
  nm->StartMatchmakingGame(name, [menuRef](bool ok, const MatchInfo&) {
    MainMenuManager* m = menuRef.get();
    if (!m) return;
    if (!ok) {
      m->ShowInfoPopup("Failed to create game.", [] {});
      return;
    }
    m->showMenu(MenuNames::PLAYER_LOBBY);
    m->HideInfoPopup();
  });
}

void CreateGame::OnBackClicked() {
  if (MainMenuManager* menu = MainMenuManager::Instance) menu->ShowDefaultPanel();
}

}  // namespace wv
