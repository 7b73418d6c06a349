#pragma once
// A perspective camera. Enabled cameras draw in `depth` order (lower first)
// into their viewport `rect`; the first enabled camera tagged "MainCamera" is
// Camera::main(). Screen points are window pixels with the origin top-left
// (as Input and Draw2D use them) and z the distance in front of the camera.
#include <array>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "math/Color.h"
#include "math/Matrix4x4.h"
#include "math/Vector4.h"

namespace wv {

class Drawable;

enum class CameraClear { Sky, Color, Depth, Nothing };

class Camera : public Component {
 public:
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 1000;
  float depth = 0;
  CameraClear clear = CameraClear::Sky;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  int layerMask = -1;  // layers drawn
  // Per layer: beyond this distance objects of the layer are not drawn (0: far plane).
  std::array<float, 32> layerDrawDistances{};
  Vector4 rect{0, 0, 1, 1};  // normalised viewport x, y (from bottom-left), width, height

  static Camera* main();
  // Enabled cameras in depth order.
  static std::vector<Camera*> enabledCameras();

  float aspect() const;
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;
  Vector3 WorldToScreen(Vector3 world) const;
  Vector3 WorldToViewport(Vector3 world) const;  // 0..1, origin bottom-left
  Vector3 ScreenToWorld(Vector3 screen) const;
  // The world direction through a screen point.
  Vector3 ScreenDirection(Vector2 screen) const;

  // What this camera saw in the last drawn frame.
  const std::vector<Ref<Drawable>>& visibleDrawables() const { return visible_; }
  bool Sees(const Drawable* d) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  std::vector<Ref<Drawable>> visible_;
  Vector2 pixelSize() const;
};

}  // namespace wv
