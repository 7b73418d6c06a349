#pragma once
// The name entry of the PLAYER_NAME dialog. An empty entry picks a name for
// the player; the name chosen becomes the room nickname, and choosing it may
// start the automatic country detection.
#include "core/Component.h"
#include "core/Object.h"
#include "ui/InputField.h"
#include "ui/Toggle.h"

namespace wv {

class PlayerNameHandler : public Component {
 public:
  Ref<InputField> m_NameInput;
  Ref<SceneObject> okButton;
  Ref<Toggle> toggleAutoSelect;

  void OnEnable() override;
  void OnNameChanged();
  void OnToggleAutoselect();
  void showOkBtn();
};

}  // namespace wv
