#pragma once
// What a rewarded video that pays a level unlock acts on: the level selection
// implements it. The ad manager finds it among the loaded scenes' components.
namespace wv {

class ILevelUnlockTarget {
 public:
  virtual ~ILevelUnlockTarget() = default;
  // Unlocks the level after the last unlocked one, selects it and saves.
  virtual void UnlockLevel() = 0;
};

}  // namespace wv
