/*
 * Polls the back key every frame to quit, while two methods registered by name load fixed scenes
 * for buttons.
 */
#include "menus/MenuManager.h"

#include "core/Application.h"
#include "core/Engine.h"
#include "input/Input.h"

namespace wv {

void MenuManager::Update() {
  if (Input::backKeyDown()) Application::Quit();
}

void MenuManager::playCarScene() { SceneManager::LoadScene("Race_Track_01"); }

void MenuManager::playBikeScene() { SceneManager::LoadScene("Race_Track_02-2"); }

}  // namespace wv
