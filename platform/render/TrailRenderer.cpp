/*
 * Samples the object's world position after each update and turns the samples into a camera-facing
 * strip of triangles. LateUpdate maintains the point queue, oldest first, and asks the renderer to
 * call rebuild, which refills the one mesh shared with the MeshHolder. Ages are taken from the
 * game clock, and the same age fraction drives both width and colour.
 */
#include "render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "render/Camera.h"
#include "render/Mesh.h"
#include "render/MeshHolder.h"
#include "render/Renderer.h"

namespace wv {

void TrailRenderer::Awake() {
  mesh_ = std::make_shared<Mesh>();
  mesh_->name = "trail";
  if (auto* holder = GetComponent<MeshHolder>()) holder->SetMesh(mesh_);
}

void TrailRenderer::OnEnable() { Clear(); }
void TrailRenderer::OnDisable() { Clear(); }

void TrailRenderer::Clear() {
  points_.clear();
  // An already empty mesh is left alone, which avoids a needless change mark.
  if (mesh_ && !mesh_->vertices.empty()) {
    mesh_->Clear();
    mesh_->MarkChanged();
  }
}

Color TrailRenderer::ColorAt(float f) const {
  if (colorOverLife.empty()) return Color::white();
  if (colorOverLife.size() == 1) return colorOverLife[0];
  // With 3 keys, 0.75 becomes 1.5: index 1, blended halfway to key 2. At 1.0 the index is held at
  // 1 and the blend is 1, giving the last key without reading past the end.
  f = std::clamp(f, 0.0f, 1.0f) * static_cast<float>(colorOverLife.size() - 1);
  size_t i = std::min(static_cast<size_t>(f), colorOverLife.size() - 2);
  return Color::Lerp(colorOverLife[i], colorOverLife[i + 1], f - static_cast<float>(i));
}

float TrailRenderer::WidthAt(float f) const {
  f = std::clamp(f, 0.0f, 1.0f);
  return startWidth + (endWidth - startWidth) * f;
}

void TrailRenderer::LateUpdate() {
  const float now = Time::time();
  const Vector3 head = transform()->position();
  if (emitting) {
    // The last point is the live head, always where the object is; it is left
    // behind (and a new head starts) once it is far enough from the point before it.
    if (points_.empty()) {
      points_.push_back({head, now});
    } else if (points_.size() == 1) {
      // A second point waits for real movement, so an object at rest keeps one point and draws no
      // strip.
      if ((points_[0].position - head).sqrMagnitude() > 0) points_.push_back({head, now});
    } else {
      points_.back() = {head, now};
      // Squared lengths avoid a square root: a spacing of 0.25 compares against 0.0625. The push
      // duplicates the head; the earlier copy stays fixed while the new one follows the object.
      if ((points_[points_.size() - 2].position - head).sqrMagnitude() >= minVertexDistance * minVertexDistance)
        points_.push_back({head, now});
    }
  }
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  while (static_cast<int>(points_.size()) > std::max(2, maxPoints)) points_.pop_front();
  if (Renderer* r = Renderer::Get()) r->RequestRebuild(this, [this] { rebuild(); });
}

void TrailRenderer::rebuild() {
  if (!mesh_) return;
  Mesh& m = *mesh_;
  m.Clear();
  const size_t n = points_.size();
  // A positive lifetime is also needed for the age division below.
  if (n >= 2 && time > 0) {
    const float now = Time::time();
    Camera* cam = Camera::main();
    // With no camera the strip faces a point high above the origin.
    const Vector3 eye = cam ? cam->transform()->position() : Vector3(0, 1e4f, 0);
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    m.vertices.reserve(n * 2);
    m.colors.reserve(n * 2);
    m.triangles.reserve((n - 1) * 6);
    for (size_t i = 0; i < n; ++i) {
      const Vector3 p = points_[i].position;
      // Direction runs between both neighbours; at either end the point itself stands in for the
      // missing one.
      Vector3 along = points_[std::min(i + 1, n - 1)].position - points_[i > 0 ? i - 1 : 0].position;
      Vector3 side = Vector3::Cross(along, eye - p);
      // The cross product vanishes when the trail points straight at the eye or two points
      // coincide, and normalising it would fail.
      if (side.sqrMagnitude() < 1e-12f) side = Vector3::Cross(along, Vector3::up());
      if (side.sqrMagnitude() < 1e-12f) side = Vector3::right();
      // Points are kept oldest first: age fraction 1 at the tail, 0 at the head.
      const float f = std::clamp((now - points_[i].born) / time, 0.0f, 1.0f);
      side = side.normalized() * (WidthAt(f) * 0.5f);
      const Color32 c = ColorAt(f);
      // Points are kept in world space, but mesh vertices are relative to the object, which has
      // moved since.
      m.vertices.push_back(toLocal.MultiplyPoint3x4(p - side));
      m.vertices.push_back(toLocal.MultiplyPoint3x4(p + side));
      m.colors.push_back(c);
      m.colors.push_back(c);
      if (i + 1 < n) {
        const uint32_t k = static_cast<uint32_t>(i * 2);
        // Two triangles join neighbouring pairs: for i = 1, k is 2, giving 2,3,4 and 3,5,4.
        m.triangles.insert(m.triangles.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
      }
    }
  }
  // Also reached with too few points, so the emptied mesh replaces the old strip.
  m.RecalculateBounds();
  m.MarkChanged();
}

}  // namespace wv
