#pragma once
// Test components that record what the engine calls on them.
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/TypeRegistry.h"

namespace wv::test {

// Every lifecycle call, as "name:Event".
std::vector<std::string>& Events();

class Probe : public Component {
 public:
  std::string label;
  int updates = 0, fixedUpdates = 0, lateUpdates = 0;
  int pings = 0;
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void Update() override {
    if (updates++ == 0) note("Update");
  }
  void FixedUpdate() override { ++fixedUpdates; }
  void LateUpdate() override { ++lateUpdates; }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }
  void Ping() { ++pings; }
  void note(const char* what) { Events().push_back((label.empty() ? name() : label) + ":" + what); }
};

// Holds references of every kind, for loading and remapping tests.
class Linker : public Component {
 public:
  Ref<SceneObject> other;
  Ref<Transform> where;
  Ref<Probe> probe;
  std::vector<Ref<SceneObject>> many;
  float speed = 0;
  int count = 0;
  bool flag = false;
  std::string text;
  Vector3 offset;
  Color tint;
};

// A component whose validation refuses it until `ready` is set.
class Checked : public Component {
 public:
  bool ready = false;
  void Awake() override { Events().push_back(name() + ":Awake"); }
};

// A plain component with no per-frame work.
class Idle : public Component {};

void RegisterProbeTypes();

// An engine whose content is the fixture folder next to these tests.
inline EngineOptions FixtureOptions() {
  EngineOptions o;
  o.contentDir = std::string(WV_SOURCE_DIR) + "/tests/platform/core/content";
  return o;
}

}  // namespace wv::test
