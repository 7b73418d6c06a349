#pragma once
// One level button: its number, its stars, and which of its looks shows —
// the plain button, the highlighted button of the selected level, the lock,
// or the free-unlock lock of the next level while a rewarded video is ready.
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "render/Sprite.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wv {

class LevelUIController : public Component {
 public:
  int levelID = 1;  // 1-based
  Ref<SceneObject> freeLockedImage, lockImage;
  Ref<SceneObject> levelButton, levelButtonCurrent;
  Ref<Text> levelNoText;
  std::vector<Ref<Image>> starsList;
  std::vector<AssetRef<Sprite>> starsSpriteList;  // 0: earned star, 1: empty star

  void OnEnable() override;
  void RefreshState();
};

}  // namespace wv
