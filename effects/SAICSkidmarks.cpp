#include "effects/SAICSkidmarks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <limits>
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

std::array<Vector3, 4> at4(const Vector3& at) { return {at, at, at, at}; }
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
  bool all = rewriteAll_ || m->vertices.size() > count || m != builtInto_ || m->version() != builtVersion_;
  const int before = static_cast<int>(m->vertices.size() / 4);
  if (m->vertices.size() != count) {
    m->vertices.resize(count);
    m->normals.resize(count);
    m->tangents.resize(count);
    m->colors.resize(count);
    m->uv.resize(count);
  }
  moved_.clear();
  if (all) {
    for (int i = 0; i < filled; ++i)
      if (drawn(i)) writeQuad(*m, i, false);
  } else {
    for (int slot : dirty_)
      if (slot < filled && drawn(slot)) {
        writeQuad(*m, slot, false);
        moved_.push_back(slot);
      }
    for (int slot = before; slot < filled; ++slot) moved_.push_back(slot);  // new slots
  }
  dirty_.clear();
  rewriteAll_ = false;
  builtInto_ = m;
  // Quads whose far end has come into the fade get their darkness anew.
  const int fadeFrom = numMarks - ring + fadeMarks;
  // Written in place (the list is only shortened at the end), as this runs every frame;
  // up to the first slot drawn now and not before (or the other way), the list
  // is what the last rebuild left.
  m->triangles.resize(static_cast<size_t>(filled) * 6);
  drawnBefore_.resize(static_cast<size_t>(filled), 0);
  uint32_t* tri = m->triangles.data();
  size_t used = 0;
  bool rewrite = all;
  for (int i = 0; i < filled; ++i) {
    const bool now = drawn(i);
    if (static_cast<bool>(drawnBefore_[static_cast<size_t>(i)]) != now) {
      drawnBefore_[static_cast<size_t>(i)] = now;
      rewrite = true;
    }
    if (!now) {
      // Not drawn (a strip's start, or its predecessor was overwritten): its
      // corners gather on the section itself, so the bounds keep to the marks.
      const Vector3& at = skidmarks[static_cast<size_t>(i)].pos;
      Vector3* corner = &m->vertices[static_cast<size_t>(i) * 4];
      if (std::memcmp(corner, at4(at).data(), sizeof(Vector3) * 4) != 0) {
        corner[0] = corner[1] = corner[2] = corner[3] = at;
        moved_.push_back(i);
      }
      continue;
    }
    if (fadeMarks > 0 && skidmarks[static_cast<size_t>(i)].lastIndex < fadeFrom) writeQuad(*m, i, true);
    if (rewrite) {
      uint32_t d = static_cast<uint32_t>(i) * 4;
      uint32_t* t = tri + used;
      t[0] = d, t[1] = d + 2, t[2] = d + 1, t[3] = d + 2, t[4] = d + 3, t[5] = d + 1;
    }
    used += 6;
  }
  m->triangles.resize(used);
  updateBounds(*m, filled, all);
  m->MarkChanged(lowest_[1], highest_[1]);  // new bounds and a new version to upload
  builtVersion_ = m->version();
}

void SAICSkidmarks::setLeaf(const Mesh& m, int slot, bool filled) {
  const float inf = std::numeric_limits<float>::infinity();
  Vector3 lo(inf, inf, inf), hi(-inf, -inf, -inf);
  if (filled) {
    // The comparisons of Mesh::RecalculateBounds, so a corner that is not a number is passed over.
    for (size_t v = static_cast<size_t>(slot) * 4, end = v + 4; v < end; ++v) {
      const Vector3& p = m.vertices[v];
      lo.x = p.x < lo.x ? p.x : lo.x;
      lo.y = p.y < lo.y ? p.y : lo.y;
      lo.z = p.z < lo.z ? p.z : lo.z;
      hi.x = p.x > hi.x ? p.x : hi.x;
      hi.y = p.y > hi.y ? p.y : hi.y;
      hi.z = p.z > hi.z ? p.z : hi.z;
    }
  }
  size_t leaf = static_cast<size_t>(maxMarks + slot);
  lowest_[leaf] = lo;
  highest_[leaf] = hi;
}

namespace {
Vector3 lower(const Vector3& a, const Vector3& b) {
  return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z};
}
Vector3 higher(const Vector3& a, const Vector3& b) {
  return {b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z};
}
}  // namespace

void SAICSkidmarks::raise(int slot) {
  for (size_t i = static_cast<size_t>(maxMarks + slot) / 2; i >= 1; i /= 2) {
    lowest_[i] = lower(lowest_[2 * i], lowest_[2 * i + 1]);
    highest_[i] = higher(highest_[2 * i], highest_[2 * i + 1]);
  }
}

void SAICSkidmarks::updateBounds(const Mesh& m, int filled, bool all) {
  const size_t nodes = static_cast<size_t>(maxMarks) * 2;
  // A ring of one slot has its leaf at 1, the root; node 1 is read either way.
  if (all || lowest_.size() != nodes) {
    lowest_.assign(nodes, Vector3());
    highest_.assign(nodes, Vector3());
    for (int s = 0; s < maxMarks; ++s) setLeaf(m, s, s < filled);
    for (size_t i = static_cast<size_t>(maxMarks) - 1; i >= 1; --i) {
      lowest_[i] = lower(lowest_[2 * i], lowest_[2 * i + 1]);
      highest_[i] = higher(highest_[2 * i], highest_[2 * i + 1]);
    }
    return;
  }
  for (int s : moved_) {
    setLeaf(m, s, true);
    raise(s);
  }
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
