/*
 * On the back key, leaves through the NetworkManager when one exists, and otherwise loads the
 * lobby scene directly.
 */
#include "netmatch/MatchBackKey.h"

#include "core/Engine.h"
#include "input/Input.h"
#include "netmatch/NetworkManager.h"

namespace wv {

void MatchBackKey::Update() {
  if (!Input::backKeyDown()) return;
  if (NetworkManager* nm = NetworkManager::s_Instance) nm->DisconnectAndReturnToMenu();
  else SceneManager::LoadScene(NetworkManager::s_LobbySceneName);
}

}  // namespace wv
