#pragma once
// A zooming camera: when enabled the view starts at StartFielOfView; each
// physics step it moves by 40 degrees a second times mutiFactor, turning
// back once at 60 degrees and stopping at 20. From the defaults the view
// narrows from 60 to 20 degrees in one second and stays there.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Camera;

class FieldOfViewWithTime : public Component {
 public:
  float StartFielOfView = 60;
  Ref<Camera> camera;  // default: the camera on its own object
  float currentFieldOfView = 60;
  int mutiFactor = 1;

  void OnEnable() override;
  void FixedUpdate() override;

 private:
  Camera* target();
};

}  // namespace wv
