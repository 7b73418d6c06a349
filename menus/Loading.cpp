/*
 * Update copies the followed load's progress into value and the bar each frame. OnEnable drops any
 * earlier load, so Follow must run after the dialog is enabled.
 */
#include "menus/Loading.h"

namespace wv {

void Loading::OnValueUpdate(float v) {
  value = v;
  if (fillBar) fillBar->fillAmount = v;
}

void Loading::Follow(std::shared_ptr<AsyncSceneLoad> load) {
  if (Loading* shown = FindObjectOfType<Loading>()) {
    shown->load_ = std::move(load);
    shown->OnValueUpdate(shown->load_ ? shown->load_->progress() : 0);
  }
}

void Loading::OnEnable() {
  load_.reset();
  OnValueUpdate(0);
}

void Loading::Update() {
  if (load_) OnValueUpdate(load_->progress());
}

}  // namespace wv
