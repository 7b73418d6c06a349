#pragma once
// The mode panel: four mode buttons, two of them gated by the highest
// unlocked level, and the menu advert shown as the panel opens.
#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class ModeInfoController;

class ModeSelectionMenu : public Component {
 public:
  int RankToUnlockLastStandingMode = 3;  // highest unlocked level needed for mode 1
  int RankToUnlockLastTimeTrial = 5;     // and for mode 4
  Ref<SceneObject> lastManLockedUI, timeTrialLockedUI;
  Ref<Text> lastManRankText, timeTrialTimeTrialText;
  Ref<ModeInfoController> infoController;
  Ref<SceneObject> autoMatching, lobbyMain;  // the online menus; not used here

  void OnEnable() override;

  void SelectMode(int id);
  void LoadLevel(int id);
  void showAd();

 private:
  bool gate(int required);
  void loadArena();
};

}  // namespace wv
