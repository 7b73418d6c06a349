#pragma once
// The level buttons of the environment and level panel: playable levels start
// the arena, the first locked one offers a rewarded-video unlock.
#include <vector>

#include "ads/ILevelUnlockTarget.h"
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class LevelUIController;
class MainMenuManager;

class LevelSelectionMenuManager : public Component, public ILevelUnlockTarget {
 public:
  static inline LevelSelectionMenuManager* Instance = nullptr;

  Ref<MainMenuManager> menuManger;
  std::vector<Ref<LevelUIController>> levelsList;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void onLevelClick(Ref<LevelUIController> levelButton);
  void UnlockLevelButtonClik();
  // The rewarded video finished: the next level opens.
  void UnlockLevel() override;
  void LoadLevel();

 private:
  MainMenuManager* menu() const;
};

}  // namespace wv
