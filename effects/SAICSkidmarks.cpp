#include "effects/SAICSkidmarks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "physics/Rigidbody.h"
#include "physics/WheelCollider.h"
#include "physics/WheelHit.h"
#include "render/Mesh.h"
#include "render/MeshHolder.h"
#include "render/Renderer.h"

namespace wv {
namespace {
// Managers in creation order; wheels take the newest (a scene has one).
std::vector<Ref<SAICSkidmarks>> g_managers;
}  // namespace

SAICSkidmarks* SAICSkidmarks::current() {
  while (!g_managers.empty() && !g_managers.back()) g_managers.pop_back();
  return g_managers.empty() ? nullptr : g_managers.back().get();
}

void SAICSkidmarks::OnDestroy() {
  std::erase_if(g_managers, [this](const Ref<SAICSkidmarks>& m) { return !m || m.get() == this; });
}

void SAICSkidmarks::Awake() {
  g_managers.emplace_back(this);
  if (maxMarks < 1 || maxMarks > kMaxRing) {
    int fixedSize = std::clamp(maxMarks, 1, kMaxRing);
    Debug::LogWarning("SAICSkidmarks on '" + gameObject()->path() + "': maxMarks " + std::to_string(maxMarks) +
                      " is out of 1.." + std::to_string(kMaxRing) + ", using " + std::to_string(fixedSize));
    maxMarks = fixedSize;
  }
  fadeMarks = std::clamp(fadeMarks, 0, maxMarks);
  skidmarks.assign(static_cast<size_t>(maxMarks), markSection{});
  startLinked_.assign(static_cast<size_t>(maxMarks), false);
  numMarks = 0;
  rewriteAll_ = true;
  auto* holder = gameObject()->GetComponent<MeshHolder>();
  if (holder && !holder->sharedMesh()) {
    auto m = std::make_shared<Mesh>();
    m->name = "skidmarks";
    holder->SetMesh(std::move(m));
  }
}

void SAICSkidmarks::Start() {
  // The strip is built in world coordinates, so its object must not move it.
  Transform* t = transform();
  if (t->position() != Vector3::zero()) t->SetPosition(Vector3::zero());
  if (t->rotation() != Quaternion::identity()) t->SetRotation(Quaternion::identity());
  if (!t->parent() && t->localScale() != Vector3::one()) t->SetLocalScale(Vector3::one());
}

Mesh* SAICSkidmarks::mesh() const {
  auto* holder = gameObject()->GetComponent<MeshHolder>();
  return holder ? holder->sharedMesh() : nullptr;
}

int SAICSkidmarks::AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex) {
  if (skidmarks.empty()) return -1;  // before Awake
  if (!(intensity >= 0)) return -1;  // negative (or not a number): nothing
  intensity = std::min(intensity, 1.0f);
  const int ring = maxMarks;
  markSection& cur = skidmarks[static_cast<size_t>(numMarks % ring)];
  cur.pos = pos + normal * groundOffset;
  cur.normal = normal;
  cur.intensity = intensity;
  cur.lastIndex = lastIndex;
  if (lastIndex >= 0) {
    markSection& prev = skidmarks[static_cast<size_t>(lastIndex % ring)];
    Vector3 side = Vector3::Cross(cur.pos - prev.pos, normal).normalized();
    cur.posl = cur.pos + side * (markWidth * 0.5f);
    cur.posr = cur.pos - side * (markWidth * 0.5f);
    cur.tangent = Vector4(side.x, side.y, side.z, 1);
    if (prev.lastIndex == -1) {
      // A strip's start takes its first successor's edges; a second successor
      // (not something a wheel does) moves them under a quad already built.
      if (startLinked_[static_cast<size_t>(lastIndex % ring)]) rewriteAll_ = true;
      startLinked_[static_cast<size_t>(lastIndex % ring)] = true;
      prev.tangent = cur.tangent;
      prev.posl = cur.posl;
      prev.posr = cur.posr;
    }
  } else {
    cur.lastIndex = -1;  // any other negative number also starts a strip
  }
  startLinked_[static_cast<size_t>(numMarks % ring)] = false;
  dirty_.push_back(numMarks % ring);
  updated = true;
  requestRebuild();
  return numMarks++;
}

void SAICSkidmarks::requestRebuild() {
  if (Renderer* r = Renderer::Get()) r->RequestRebuild(this, [this] { RebuildMesh(); });
}

void SAICSkidmarks::LateUpdate() {
  // Without a renderer (bare tests, tools) the strip is still kept current.
  if (updated && !Renderer::Get()) RebuildMesh();
}

int SAICSkidmarks::numberInSlot(int slot) const {
  // The newest section number n < numMarks with n % maxMarks == slot.
  return numMarks - 1 - ((numMarks - 1 - slot) % maxMarks + maxMarks) % maxMarks;
}

bool SAICSkidmarks::drawn(int slot) const {
  int last = skidmarks[static_cast<size_t>(slot)].lastIndex;
  return last != -1 && last > numMarks - maxMarks;
}

uint8_t SAICSkidmarks::alphaOf(int number, float intensity) const {
  float a = intensity;
  if (fadeMarks > 0) {
    int left = maxMarks - numMarks + number;  // sections still to come before it is overwritten
    if (left < fadeMarks) a *= static_cast<float>(left + 1) / static_cast<float>(fadeMarks + 1);
  }
  return static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void SAICSkidmarks::writeQuad(Mesh& m, int slot, bool colorsOnly) const {
  const markSection& s = skidmarks[static_cast<size_t>(slot)];
  const markSection& p = skidmarks[static_cast<size_t>(s.lastIndex % maxMarks)];
  size_t v = static_cast<size_t>(slot) * 4;
  uint8_t ap = alphaOf(s.lastIndex, p.intensity), as = alphaOf(numberInSlot(slot), s.intensity);
  m.colors[v] = m.colors[v + 1] = Color32(0, 0, 0, ap);
  m.colors[v + 2] = m.colors[v + 3] = Color32(0, 0, 0, as);
  if (colorsOnly) return;
  m.vertices[v] = p.posl;
  m.vertices[v + 1] = p.posr;
  m.vertices[v + 2] = s.posl;
  m.vertices[v + 3] = s.posr;
  m.normals[v] = m.normals[v + 1] = p.normal;
  m.normals[v + 2] = m.normals[v + 3] = s.normal;
  m.tangents[v] = m.tangents[v + 1] = p.tangent;
  m.tangents[v + 2] = m.tangents[v + 3] = s.tangent;
  m.uv[v] = Vector2(0, 0);
  m.uv[v + 1] = Vector2(1, 0);
  m.uv[v + 2] = Vector2(0, 1);
  m.uv[v + 3] = Vector2(1, 1);
}

void SAICSkidmarks::RebuildMesh() {
  updated = false;
  Mesh* m = mesh();
  if (!m) return;
  ++rebuilds_;
  const int ring = maxMarks;
  const int filled = std::min(numMarks, ring);
  // The mesh keeps four vertices per ring slot, in slot order, and each
  // rebuild rewrites only the slots that changed; the triangle list names
  // the drawn quads alone, so the drawing is that of a mesh made afresh.
  const size_t count = static_cast<size_t>(filled) * 4;
  bool all = rewriteAll_ || m->vertices.size() > count || m != builtInto_;
  if (m->vertices.size() != count) {
    m->vertices.resize(count);
    m->normals.resize(count);
    m->tangents.resize(count);
    m->colors.resize(count);
    m->uv.resize(count);
  }
  if (all) {
    for (int i = 0; i < filled; ++i)
      if (drawn(i)) writeQuad(*m, i, false);
  } else {
    for (int slot : dirty_)
      if (slot < filled && drawn(slot)) writeQuad(*m, slot, false);
  }
  dirty_.clear();
  rewriteAll_ = false;
  builtInto_ = m;
  // Quads whose far end has come into the fade get their darkness anew.
  const int fadeFrom = numMarks - ring + fadeMarks;
  m->triangles.clear();
  for (int i = 0; i < filled; ++i) {
    if (!drawn(i)) {
      // Not drawn (a strip's start, or its predecessor was overwritten): its
      // corners gather on the section itself, so the bounds keep to the marks.
      const Vector3& at = skidmarks[static_cast<size_t>(i)].pos;
      size_t v = static_cast<size_t>(i) * 4;
      m->vertices[v] = m->vertices[v + 1] = m->vertices[v + 2] = m->vertices[v + 3] = at;
      continue;
    }
    if (fadeMarks > 0 && skidmarks[static_cast<size_t>(i)].lastIndex < fadeFrom) writeQuad(*m, i, true);
    uint32_t d = static_cast<uint32_t>(i) * 4;
    m->triangles.insert(m->triangles.end(), {d, d + 2, d + 1, d + 2, d + 3, d + 1});
  }
  m->MarkChanged();  // new bounds and a new version to upload
}

void SAICSkidmarks::ReportWheel(SAICSkidmarks* marks, WheelCollider* wheel, Rigidbody* body, float startSlipValue,
                                int& lastSkidmark, float& slipSideways, float& slipForward) {
  if (!marks || !wheel) return;
  WheelHit hit;
  if (!wheel->GetGroundHit(hit)) {
    // In the air: no slip, and the strip ends.
    slipSideways = slipForward = 0;
    lastSkidmark = -1;
    return;
  }
  slipSideways = std::fabs(hit.sidewaysSlip);
  slipForward = std::fabs(hit.forwardSlip);
  Vector3 velocity = body ? body->velocity() : Vector3::zero();
  if ((slipForward > 0.5f || slipSideways > startSlipValue) && velocity.magnitude() > 1.0f) {
    Vector3 point = hit.point + velocity * (2.0f * Time::deltaTime());
    lastSkidmark = marks->AddSkidMark(point, hit.normal, slipForward / 2.5f + slipSideways * 0.5f, lastSkidmark);
  } else {
    lastSkidmark = -1;
  }
}

}  // namespace wv
