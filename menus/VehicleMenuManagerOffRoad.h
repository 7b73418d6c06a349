#pragma once
// The simpler garage: any number of car models, one shown at a time without a
// transition, an orbiting camera, unlock only. Opening it with a locked car
// selected selects car 1.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class GarageOrbitCamera;
class MainMenuManager;

class VehicleMenuManagerOffRoad : public Component {
 public:
  static constexpr int minCars = 1;

  std::vector<Ref<SceneObject>> GarageCars;
  Ref<MainMenuManager> menuManger;
  Ref<SceneObject> carLock, BuyButton;
  Ref<Text> BuyPrice;
  bool isMoveAble = true;
  int currentCar = 1, previousCar = 1;
  int maxCars = 5;  // the number of models once enabled
  Ref<GarageOrbitCamera> garageOrbitCamera;  // optional
  Ref<SceneObject> Zombies;          // optional decoration shown while the garage is open

  void OnEnable() override;
  void OnDisable() override;

  void loadNextCar();
  void loadPreviousCar();
  void Unlock();
  void ShowRewardedAdd();
  void refreshContent();
  void makeMoveAble() { isMoveAble = true; }
  void showAd();

 private:
  SceneObject* model(int carId) const;
  void show(int carId);
  void browse(int step, float pause);
  std::vector<float> restHeights_;  // each model's height in the scene, before any show
};

}  // namespace wv
