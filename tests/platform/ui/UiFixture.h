#pragma once
// A headless world with input, the null renderer (1280 x 720 unless told
// otherwise) and the UI installed, plus a probe component that records the
// calls UI events make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/SceneObject.h"
#include "support/TestWorld.h"

namespace wv::test {

class UiProbe : public Component {
 public:
  std::vector<std::string> calls;
  void Clicked() { calls.push_back("Clicked"); }
  void Number(int v) { calls.push_back("Number " + std::to_string(v)); }
  void Amount(float v);
  void Flag(bool v) { calls.push_back(v ? "Flag on" : "Flag off"); }
  void Words(std::string v) { calls.push_back("Words " + v); }
  void Pick(Ref<SceneObject> o) { calls.push_back("Pick " + (o ? o->name() : std::string("none"))); }
  void Hide() { gameObject()->SetActive(false); calls.push_back("Hide"); }
};

class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(int width = 1280, int height = 720);
  // Loads a scene and lays the UI out.
  void Load(const std::string& json);
  template <class T>
  T* Get(const std::string& path) {
    SceneObject* o = SceneObject::Find(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  UiProbe* Probe(const std::string& path = "Probe") { return Get<UiProbe>(path); }

  TestWorld world;
};

// A canvas entry with the given children (a JSON list body).
std::string CanvasWith(const std::string& children, const std::string& canvasFields = "");
// A probe object named "Probe".
extern const char* kProbeObject;

}  // namespace wv::test
