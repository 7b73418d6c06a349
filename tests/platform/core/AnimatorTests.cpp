// The animation state machine: triggers, states that end and go on, poses
// over a state's time, and events at their moment.
#include <gtest/gtest.h>

#include "Probe.h"
#include "core/Animator.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbeTypes();
    Events().clear();
    ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Zombie", "components": [{"$type": "Probe"},
      {"$type": "Animator", "states": [
        {"name": "Walk", "length": 1, "loop": true, "tracks": [{"path": "Arm",
          "x": {"keys": [{"time": 0, "value": 0, "inTangent": 30, "outTangent": 30},
                         {"time": 1, "value": 30, "inTangent": 30, "outTangent": 30}]}}]},
        {"name": "Attack", "length": 0.5, "loop": false, "next": "Walk",
         "tracks": [{"path": "Arm", "x": {"keys": [{"time": 0, "value": -90}]}}],
         "events": [{"time": 0.2, "method": "Ping"}]}],
      "transitions": [{"from": "Walk", "trigger": "Attack", "to": "Attack"}]}],
      "children": [{"name": "Arm"}]}]})"));
    animator = SceneObject::Find("Zombie")->GetComponent<Animator>();
    probe = SceneObject::Find("Zombie")->GetComponent<Probe>();
    arm = SceneObject::Find("Zombie/Arm")->transform();
  }
  void Frames(int n) { world.Step(n, 0.05); }
  TestWorld world{FixtureOptions()};
  Animator* animator = nullptr;
  Probe* probe = nullptr;
  Transform* arm = nullptr;
};

TEST_F(AnimatorTest, ATriggerPlaysAStateWhoseEventsFireOnceAndWhichEndsBackInItsNext) {
  Frames(5);  // 0.25 s into the walk
  EXPECT_EQ(animator->currentState(), "Walk");
  EXPECT_NEAR(arm->localEulerAngles().x, 7.5f, 0.05f);
  animator->SetTrigger("Attack");
  animator->SetTrigger("Attack");  // set twice, used once
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Attack");
  EXPECT_NEAR(arm->localEulerAngles().x, 270, 0.05f);
  Frames(3);  // 0.15 s
  EXPECT_EQ(probe->pings, 0);
  Frames(1);  // 0.2 s
  EXPECT_EQ(probe->pings, 1);
  Frames(6);  // past its end
  EXPECT_EQ(animator->currentState(), "Walk");
  EXPECT_EQ(probe->pings, 1);
  // A trigger taken back before the frame is not used; one no transition takes waits.
  animator->SetTrigger("Attack");
  animator->ResetTrigger("Attack");
  Frames(2);
  EXPECT_EQ(animator->currentState(), "Walk");
  animator->SetTrigger("Nothing");
  animator->Play("Attack");
  Frames(20);
  EXPECT_EQ(animator->currentState(), "Walk");
  EXPECT_EQ(probe->pings, 2) << "Play runs the state like a transition";
}

}  // namespace
}  // namespace wv::test
