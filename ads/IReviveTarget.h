#pragma once
// What a rewarded video that pays a revive acts on: the arena's HUD manager
// implements it. The ad manager finds it among the loaded scenes' components.
namespace wv {

class IReviveTarget {
 public:
  virtual ~IReviveTarget() = default;
  // A finished revive video: the player comes back with full health.
  virtual void Revive() = 0;
  // The revive did not happen (video failed or was given up): the level is lost.
  virtual void GameOverByNoRevive() = 0;
};

}  // namespace wv
