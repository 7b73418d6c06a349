/*
 * Visibility is worked out afresh from the session state, a pending teardown and the bot-game
 * switch on every refresh, and SetActive is called only when the result differs.
 */
#include "netmatch/HostLobbyView.h"

#include "core/SceneObject.h"
#include "netmatch/AutoMatching.h"
#include "netmatch/NetworkManager.h"

namespace wv {

void HostLobbyView::Refresh() {
  if (!view) return;
  NetworkManager* nm = NetworkManager::s_Instance;
  bool session = nm && (nm->state != NetworkState::Inactive || nm->teardownPending());
  bool fallback = AutoMatching::Instance && AutoMatching::Instance->isstartingSinglePlayer;
  bool show = session || fallback;
  if (view->activeSelf() != show) view->SetActive(show);
}

}  // namespace wv
