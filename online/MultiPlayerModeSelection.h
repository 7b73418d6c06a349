#pragma once
// The online menu's three buttons: 1 offline against bots, 2 friends match,
// 3 quick match. The two online ways need an internet connection.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class MultiLobbyPanel;

class MultiPlayerModeSelection : public Component {
 public:
  Ref<MultiLobbyPanel> lobbyMain;

  void SelectMode(int id);
  void LoadLevel(int id);
};

}  // namespace wv
