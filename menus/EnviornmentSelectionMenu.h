#pragma once
// The environment buttons of the environment and level panel: a locked
// environment offers its unlock for gold (or the shortfall dialog), an open
// one loads its arena.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class MainMenuManager;

class EnviornmentSelectionMenu : public Component {
 public:
  Ref<MainMenuManager> menuManger;

  void SelectEnviornMent(int id);
  void UnlockEnviornment();

 private:
  MainMenuManager* menu() const;
};

}  // namespace wv
