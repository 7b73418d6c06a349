/*
 * Populate turns one match from the listing into a row with its mode, name, slot count and a join
 * button. A click shows the connecting popup and asks the manager to join; success leads to the
 * lobby panel only when the game mode update arrives.
 */
#include "netmatch/LobbyServerEntry.h"

#include <vector>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "menus/MainMenuManager.h"
#include "netmatch/NetworkManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wv {

// Splits at the bars and skips empty pieces: "|DM| My Room" gives "DM" and " My Room", so the mode
// is "DM" and the server "MyRoom", its spaces removed. A name without bars is taken whole as the
// mode, with "QuickMatch" as the server; an empty name gives "DM" and "QuickMatch".
void SplitMatchName(const std::string& name, std::string& mode, std::string& server) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : name) {
    if (c == '|') {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  mode = pieces.size() > 0 ? pieces[0] : "DM";
  server.clear();
  if (pieces.size() > 1)
    for (char c : pieces[1])
      if (c != ' ') server.push_back(c);
  if (server.empty()) server = "QuickMatch";
}

void LobbyServerEntry::Populate(const MatchInfoSnapshot& match, const Color& color) {
  networkId_ = match.networkId;
  std::string mode, server;
  SplitMatchName(match.name, mode, server);
  if (m_ModeText) m_ModeText->SetText(mode);
  if (m_ServerInfoText) m_ServerInfoText->SetText(server);
  if (m_SlotInfo) m_SlotInfo->SetText(Str(match.currentSize) + "/" + Str(match.maxSize));
  if (auto* background = GetComponent<Image>()) background->color = color;
  if (m_JoinButton) {
    m_JoinButton->interactable = match.currentSize < match.maxSize;
    // A row may be populated again for another match, and a listener left from before would join
    // the old one.
    m_JoinButton->onClick.RemoveAllListeners();
    Ref<LobbyServerEntry> self(this);
    uint64_t id = match.networkId;
    m_JoinButton->onClick.AddListener([self, id] {
      if (self) self->JoinMatch(id);
    });
  }
}

void LobbyServerEntry::JoinMatch(uint64_t networkId) {
  MainMenuManager* menu = MainMenuManager::Instance;
  NetworkManager* nm = NetworkManager::s_Instance;
  if (!nm) return;
  if (menu) menu->ShowConnectingModal(true);
  // The answer comes later, when the menu or the manager may be gone, so both are tested again in
  // the callbacks.
  Ref<MainMenuManager> menuRef(menu);
  Ref<NetworkManager> nmRef(nm);
  nm->JoinMatchmakingGame(networkId, [menuRef, nmRef, networkId](bool ok, const MatchInfo&) {
    MainMenuManager* m = menuRef.get();
    if (!m) return;
    if (!ok) {
      m->ShowInfoPopup("Failed to join game.", [] {});
      return;
    }
    Debug::Log("networkId " + std::to_string(networkId));
    m->HideInfoPopup();
    m->ShowInfoPopup("Entering lobby...");
    if (NetworkManager* n = nmRef.get())
      n->gameModeUpdated.Subscribe(m, [menuRef] {
        if (menuRef) menuRef->ShowLobbyPanelForConnection();
      });
  });
}

}  // namespace wv
