#pragma once
// The bot rows of the lobby: when a lone quick-match player is switched to
// offline play, the roster's bots are drawn one row every 0.25 seconds, each
// ready, with its name and flag, so the wait ends in a full-looking lobby.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class DumyLobbyPlayerList : public Component {
 public:
  Ref<SceneObject> PlayerLIstObject;        // its children are the rows
  int index = 0;                            // the next roster entry
  std::vector<Ref<SceneObject>> DataContainer;  // kept for the scene; nothing reads it

  void DrawDummyPlayerList();
  void setData();
  // Removes and returns a uniformly random entry of the list ("" when empty).
  std::string getRandomeName(std::vector<std::string>& list);
};

}  // namespace wv
