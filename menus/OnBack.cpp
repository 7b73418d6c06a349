/*
 * Polls the back key every frame while enabled and quits on a press.
 */
#include "menus/OnBack.h"

#include "core/Application.h"
#include "core/SceneObject.h"
#include "input/Input.h"

namespace wv {

void OnBack::OnEnable() {
  if (back) back->SetActive(false);
}

void OnBack::Update() {
  if (Input::backKeyDown()) Application::Quit();
}

}  // namespace wv
