#pragma once
// The LOADING dialog's fill bar. While the dialog is up it follows the
// asynchronous scene load it was given, so the bar shows the load's progress.
#include <memory>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/Object.h"
#include "ui/Image.h"

namespace wv {

class Loading : public Component {
 public:
  Ref<Image> fillBar;
  float value = 0;

  void OnValueUpdate(float v);

  // Hands a load to the shown loading bar (if one is shown).
  static void Follow(std::shared_ptr<AsyncSceneLoad> load);
  const std::shared_ptr<AsyncSceneLoad>& following() const { return load_; }

  void OnEnable() override;
  void Update() override;

 private:
  std::shared_ptr<AsyncSceneLoad> load_;
};

}  // namespace wv
