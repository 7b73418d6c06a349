/*
 * Once the server reports that its players are ready, the list has the manager move the session to
 * the match scene, provided the lobby scene is active and the state is still a lobby one. Rows
 * reach it through s_Instance, set in Awake, and are placed under its content transform. Joins and
 * departures are only logged here.
 */
#include "netmatch/LobbyPlayerList.h"

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "netmatch/LobbyNetworkPlayer.h"
#include "netmatch/LobbyPlayer.h"
#include "netmatch/NetworkManager.h"

namespace wv {

void LobbyPlayerList::Awake() { s_Instance = this; }

void LobbyPlayerList::Start() {
  manager_ = NetworkManager::s_Instance;
  NetworkManager* nm = manager_.get();
  if (!nm) return;
  nm->playerJoined.Subscribe(this, [](LobbyNetworkPlayer* p) {
    Debug::Log("Player joined " + (p ? p->gameObject()->name() : std::string()));
  });
  nm->playerLeft.Subscribe(this, [](LobbyNetworkPlayer* p) {
    Debug::Log("Player left " + (p ? p->gameObject()->name() : std::string()));
  });
  nm->serverPlayersReadied.Subscribe(this, [this] {
    NetworkManager* m = manager_.get();
    Scene* scene = SceneManager::GetActiveScene();
    // Readiness in the match (cars loaded) is the match's business, not a new move.
    if (!m || !scene || scene->name() != NetworkManager::s_LobbySceneName) return;
    // A session that is already moving or closing must not be sent to the match again by a late
    // report.
    if (m->state != NetworkState::InLobby && m->state != NetworkState::Pregame) return;
    m->ProgressToGameScene();
  });
}

void LobbyPlayerList::OnDestroy() {
  // The readiness handler captures this list, so it must not stay subscribed after the list is
  // gone.
  if (NetworkManager* nm = manager_.get()) {
    nm->playerJoined.Unsubscribe(this);
    nm->playerLeft.Unsubscribe(this);
    nm->serverPlayersReadied.Unsubscribe(this);
  }
  // A newer list may have taken the slot in Awake, and then it stays.
  if (s_Instance == this) s_Instance = nullptr;
}

void LobbyPlayerList::AddPlayer(LobbyPlayer* player) {
  Debug::Log("Add player to list");
  if (player && m_PlayerListContentTransform) player->transform()->SetParent(m_PlayerListContentTransform.get(), false);
}

}  // namespace wv
