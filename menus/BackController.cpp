/*
 * Checks the back key on every update and removes the banner before loading UIScene.
 */
#include "menus/BackController.h"

#include "core/Engine.h"
#include "input/Input.h"
#include "menus/MenuAds.h"

namespace wv {

void BackController::Update() {
  if (!Input::backKeyDown()) return;
  MenuAds::RemoveBanner();
  SceneManager::LoadScene("UIScene");
}

}  // namespace wv
