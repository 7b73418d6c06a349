#pragma once
// A stand-in for the arena's level logic until it lands: when the arena
// starts it spawns the player's car (the profile's selection, else the first
// car) at the start pose the session's mode and level give, shows the mode and
// level on screen, puts the car back at a start pose when it falls into an
// out-of-bounds volume ("SurfaceCollider"), and goes back to "UIScene" on the
// back key, hiding the advert banner first.
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Template.h"

namespace wv {

class CarController;
class Collider;
class Text;
class Transform;

class ArenaStandIn : public Component {
 public:
  std::vector<AssetRef<Template>> selectableVehicles;  // garage cars 1..n
  std::vector<Ref<Transform>> startPoses;              // level n starts at entry n-1
  Ref<Transform> multiPlayerStart;
  Ref<Text> modeLabel;
  Ref<Text> hintLabel;
  Ref<Text> speedLabel;
  int selectedVehicleIndex = 0;
  std::string outOfBoundsTag = "SurfaceCollider";
  std::string menuScene = "UIScene";

  CarController* player() const { return player_.get(); }
  // Where the car starts in the session's mode and level.
  Transform* StartPose() const;
  // Spawns the selected car there (replacing the one before).
  void Spawn();
  // Puts the car back at a start pose, at rest.
  void ResetCar();
  // The line the mode label shows.
  std::string ModeText() const;

  void Start() override;
  void Update() override;

 private:
  void onTrigger(Collider* other);
  Ref<CarController> player_;
  int listener_ = 0;
  int shownSpeed_ = -1;
};

}  // namespace wv
