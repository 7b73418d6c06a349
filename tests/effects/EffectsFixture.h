#pragma once
// A headless world with everything the effect components stand on: physics,
// input, the null renderer (it culls, so visibility works), the UI, the
// vehicle package and the tween service; scenes load from JSON text.
#include <gtest/gtest.h>

#include <string>

#include "core/SceneObject.h"
#include "support/TestWorld.h"

namespace wv::test {

class EffectsTest : public ::testing::Test {
 public:
  EffectsTest();
  ~EffectsTest() override;
  // Helpers shared with the test's free functions.

  // Loads the comma-separated object entries as the scene.
  bool LoadObjects(const std::string& objects);
  template <class T>
  T* Get(const std::string& object) {
    SceneObject* o = SceneObject::Find(object);
    EXPECT_NE(o, nullptr) << object;
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Frames of `dt` seconds (physics steps of 0.02 s run inside them).
  void Frames(int n, double dt = 0.02) { world.Step(n, dt); }

  TestWorld world;
};

}  // namespace wv::test
