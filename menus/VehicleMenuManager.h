#pragma once
// The garage (the VEHICLE_MENU panel): one of five car models on the
// turntable, browsing with a drive-away transition, the buy and upgrade
// buttons with their prices, and the four rating bars. Prices and ratings are
// the profile's car records; purchases change them in place and save.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "math/Vector3.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wv {

class MainMenuManager;
struct PlayerCar;

class VehicleMenuManager : public Component {
 public:
  // Bar scale maxima of the four ratings.
  static constexpr float MAX_SPEED = 220, MAX_ACC = 50, MAX_CTRL = 100, MAX_N2O = 100;
  static constexpr int maxCars = 5, minCars = 1;
  // Where a model that drove away waits, hidden.
  static constexpr Vector3 kParkingPosition{-24.36f, 1.51f, 13.45f};

  std::vector<Ref<SceneObject>> GarageCars;  // entry i: the car with ID i + 1
  Ref<MainMenuManager> menuManger;
  Ref<Transform> target;  // where the outgoing car drives to
  float speed = 10;       // drive-away speed, units per second
  Ref<SceneObject> carLock, BuyButton, UpgradeButton, FullyUpgradedButton;
  Ref<Text> BuyPrice, UpgradePrice;
  std::vector<Ref<Image>> SpeedBars, AccBars, CtrlBars, N2oBars;
  bool move = false, isReset = false;
  int currentCar = 1, previousCar = 1;
  bool isMoveAble = true;
  Ref<SceneObject> back;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void loadNextCar();
  void loadPreviousCar();
  void upgrade();
  void Unlock();
  void ShowRewardedAdd();
  void refreshContent();
  void makeMoveAble() { isMoveAble = true; }
  void moveCars(int, int) {}

 private:
  SceneObject* model(int carId) const;
  void showModel(int carId);
  void browse(int step);
  void endTransition();
  void refreshHeader();
};

}  // namespace wv
