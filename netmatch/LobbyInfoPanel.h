#pragma once
// The information popup of the matchmaking screens: a text, one button
// (whose listeners are replaced on every display and which always closes
// the popup) and a blocker that covers the button when there is none to press.
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "menus/NetworkMenuLinks.h"

namespace wv {

class Text;
class Button;

class LobbyInfoPanel : public Component, public IInfoPopup {
 public:
  Ref<Text> m_InfoText;
  Ref<Text> m_ButtonText;
  Ref<Button> m_SingleButton;
  Ref<SceneObject> m_BackBlocker;

  void Display(const std::string& info, std::function<void()> callback, bool displayButton) override;
  void cancelMenu();
};

}  // namespace wv
