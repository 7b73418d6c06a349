/*
 * Keeps a list of enabled cameras and converts points between world, viewport and window space.
 * OnEnable and OnDisable maintain the list that main() and enabledCameras() read. The view and
 * projection matrices feed WorldToViewport, which WorldToScreen builds on; ScreenDirection runs
 * the other way and ScreenToWorld scales its result. The window size comes from the Renderer, or
 * is 1280x720 when there is none.
 */
#include "render/Camera.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "render/Drawable.h"
#include "render/Renderer.h"

namespace wv {
namespace {
std::vector<Camera*>& List() {
  static std::vector<Camera*> list;
  return list;
}
void Unlist(Camera* c) {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), c), l.end());
}
}  // namespace

// A camera destroyed while still enabled must leave the list, which holds raw pointers.
Camera::~Camera() { Unlist(this); }

void Camera::OnEnable() {
  if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void Camera::OnDisable() {
  Unlist(this);
  visible_.clear();
}

Camera* Camera::main() {
  for (Camera* c : List())
    if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

// Sorts a copy, so the list keeps the enable order that main() searches; the stable sort leaves
// cameras of equal depth in that order.
std::vector<Camera*> Camera::enabledCameras() {
  std::vector<Camera*> out = List();
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Vector2 Camera::pixelSize() const {
  Renderer* r = Renderer::Get();
  Vector2 win = r ? r->windowSize() : Vector2(1280, 720);
  return {win.x * rect.z, win.y * rect.w};
}

float Camera::aspect() const {
  Vector2 px = pixelSize();
  return px.y > 0 ? px.x / px.y : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Scale never distorts the view.
  return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  float n = std::max(0.001f, nearPlane);
  // A far plane at or below the near one is moved just past it, as a zero depth range has no
  // projection.
  float f = std::max(n + 0.001f, farPlane);
  return Matrix4x4::Perspective(std::clamp(fieldOfView, 1.0f, 179.0f), aspect(), n, f);
}

Vector3 Camera::WorldToViewport(Vector3 world) const {
  Vector3 local = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4(local.x, local.y, local.z, 1);
  // In the camera's own plane clip.w is about 0; the substitute keeps the division finite.
  float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::WorldToScreen(Vector3 world) const {
  Renderer* r = Renderer::Get();
  Vector2 win = r ? r->windowSize() : Vector2(1280, 720);
  Vector3 vp = WorldToViewport(world);
  float x = (rect.x + vp.x * rect.z) * win.x;
  float yUp = (rect.y + vp.y * rect.w) * win.y;
  // Window y runs down while viewport y runs up: with a full rect and a 720 high window, vp.y 0.75
  // gives yUp 540 and y 180.
  return {x, win.y - yUp, vp.z};
}

Vector3 Camera::ScreenDirection(Vector2 screen) const {
  Renderer* r = Renderer::Get();
  Vector2 win = r ? r->windowSize() : Vector2(1280, 720);
  float vx = (screen.x / win.x - rect.x) / (rect.z > 0 ? rect.z : 1);
  float vy = ((win.y - screen.y) / win.y - rect.y) / (rect.w > 0 ? rect.w : 1);
  float tanY = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  Vector3 local{(vx * 2 - 1) * tanY * aspect(), (vy * 2 - 1) * tanY, 1};
  return transform()->TransformDirection(local.normalized());
}

Vector3 Camera::ScreenToWorld(Vector3 screen) const {
  Vector3 dir = ScreenDirection({screen.x, screen.y});
  // z is the distance along the camera's forward axis, not along the ray.
  float along = Vector3::Dot(dir, transform()->forward());
  return transform()->position() + dir * (along > 1e-6f ? screen.z / along : 0);
}

bool Camera::Sees(const Drawable* d) const {
  return std::any_of(visible_.begin(), visible_.end(), [d](const Ref<Drawable>& r) { return r.get() == d; });
}

}  // namespace wv
