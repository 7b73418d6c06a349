// The tween service: values over time, loops, easing, owners, callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/TypeRegistry.h"
#include "support/TestWorld.h"
#include "tween/TweenModule.h"
#include "tween/Tweens.h"

namespace wv::test {
namespace {

// Has no behaviour of its own; the tests only need a component that tweens can belong to and end
// with.
class Owner : public Component {};

class TweenTest : public ::testing::Test {
 protected:
  // Types are registered before the scene loads, because the JSON refers to the component by its
  // registered name, "TweenOwner".
  TweenTest() {
    RegisterTweenTypes();
    TypeRegistry::Get().ComponentType<Owner>("TweenOwner");
    EXPECT_TRUE(world.Load(R"({"objects": [{"name": "A", "components": [{"$type": "TweenOwner"}]},
                                           {"name": "B", "components": [{"$type": "TweenOwner"}]}]})"));
    a = SceneObject::Find("A")->GetComponent<Owner>();
    b = SceneObject::Find("B")->GetComponent<Owner>();
  }
  // The time scale is global and one test sets it to 0, which would freeze the tests that run
  // after it.
  ~TweenTest() override { Time::SetTimeScale(1); }
  TestWorld world;
  // Both point into the loaded scene, which owns the components. Once object A is destroyed, a
  // must not be used.
  Owner* a = nullptr;
  Owner* b = nullptr;
};

TEST(TweenValueTest, LoopModesAndEasing) {
  struct Case {
    LoopType loop;
    double run;
    float value;
  } cases[] = {
      {LoopType::None, 0, 10},     {LoopType::None, 0.5, 15},     {LoopType::None, 1, 20},
      {LoopType::None, 3, 20},     {LoopType::Loop, 0.25, 12.5f}, {LoopType::Loop, 1.25, 12.5f},
      {LoopType::PingPong, 0.25, 12.5f}, {LoopType::PingPong, 1.25, 17.5f}, {LoopType::PingPong, 2.0, 10},
  };
  // With 10 to 20 over one second, a run of 1.25 is a quarter into the second pass. Loop starts
  // again from 10 and gives 12.5, while PingPong is on its way back from 20 and gives 17.5.
  // Without a loop the value stays at 20.
  for (const Case& c : cases) {
    TweenSettings s;
    s.from = 10, s.to = 20, s.duration = 1, s.loop = c.loop;
    EXPECT_NEAR(TweenValueAt(s, c.run), c.value, 1e-4f) << static_cast<int>(c.loop) << " at " << c.run;
  }
  // Every curve starts at 0 and ends at 1; the symmetric ones pass 0.5 half way.
  for (int e = static_cast<int>(EaseType::Linear); e <= static_cast<int>(EaseType::EaseOutBounce); ++e) {
    // The loop goes by the enum's order, so a curve placed before Linear or after EaseOutBounce
    // would not be checked.
    EXPECT_NEAR(Ease(static_cast<EaseType>(e), 0), 0, 1e-5f) << e;
    EXPECT_NEAR(Ease(static_cast<EaseType>(e), 1), 1, 1e-5f) << e;
  }
  for (EaseType e : {EaseType::Linear, EaseType::EaseInOutQuad, EaseType::EaseInOutCubic, EaseType::EaseInOutSine,
                     EaseType::EaseInOutExpo, EaseType::EaseInOutBack})
    EXPECT_NEAR(Ease(e, 0.5f), 0.5f, 1e-5f) << static_cast<int>(e);
  EXPECT_LT(Ease(EaseType::EaseInQuad, 0.5f), 0.5f);
  EXPECT_GT(Ease(EaseType::EaseOutQuad, 0.5f), 0.5f);
  EXPECT_GT(Ease(EaseType::EaseOutBack, 0.8f), 1.0f);  // overshoots
}

TEST_F(TweenTest, DelayStartUpdatesAndCompletion) {
  std::vector<std::string> log;
  TweenSettings s;
  s.from = 0, s.to = 1, s.delay = 0.1f, s.duration = 0.2f;
  TweenId id = Tweens::Get().Start(a, s, {[&] { log.push_back("start"); },
                                          [&](float v) { log.push_back(std::to_string(std::lround(v * 100))); },
                                          [&] { log.push_back("done"); }});
  EXPECT_TRUE(Tweens::Get().IsRunning(id));
  world.Step(4, 0.025);  // 0.1 s: the delay ends
  // The frame that ends the delay calls start and then the first update, with the starting value.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "0"}));
  world.Step(8, 0.025);  // 0.2 s later: done
  // Each step is an eighth of the duration, 12.5 in hundredths, and lround takes halves away from
  // zero, hence 13, 38, 63 and 88. The end value is delivered before "done".
  EXPECT_EQ(log, (std::vector<std::string>{"start", "0", "13", "25", "38", "50", "63", "75", "88", "100", "done"}));
  EXPECT_FALSE(Tweens::Get().IsRunning(id));
  world.Step(4, 0.025);
  EXPECT_EQ(log.size(), 11u);
}

TEST_F(TweenTest, GameTimeStopsWithTheClockRealTimeDoesNot) {
  // Starting at -1, outside the tween's range, lets the 0 below prove that an update came.
  float game = -1, real = -1;
  TweenSettings s;
  s.duration = 1;
  Tweens::Get().Start(a, s, {nullptr, [&](float v) { game = v; }, nullptr});
  s.ignoreTimeScale = true;
  Tweens::Get().Start(a, s, {nullptr, [&](float v) { real = v; }, nullptr});
  Time::SetTimeScale(0);
  world.Step(26, 0.02);
  EXPECT_EQ(game, 0);  // started (no delay) but its clock stands still
  // The first of the 26 steps only starts the tween at 0. The other 25 of 0.02 s make 0.5 s.
  EXPECT_NEAR(real, 0.5f, 1e-3f);
}

TEST_F(TweenTest, ATweenEndsWithItsOwnerAndCallbacksMayCancelOrStartTweens) {
  int aUpdates = 0, bUpdates = 0, chained = 0;
  TweenSettings loop;
  loop.duration = 0.1f;
  loop.loop = LoopType::Loop;
  Tweens::Get().Start(a, loop, {nullptr, [&](float) { ++aUpdates; }, nullptr});
  // Declared apart from its assignment because the callback captures it by reference and reads it
  // on a later frame.
  TweenId self;
  self = Tweens::Get().Start(b, loop, {nullptr, [&](float) {
                                         if (++bUpdates == 3) {
                                           Tweens::Get().Cancel(self);  // from inside its own callback
                                           Tweens::Get().Start(b, loop, {nullptr, [&](float) { ++chained; }, nullptr});
                                         }
                                       }, nullptr});
  world.Step(5);
  EXPECT_EQ(aUpdates, 5);
  EXPECT_EQ(bUpdates, 3);
  // Frames 1 to 3 go to the first tween of b, which leaves frames 4 and 5 of the five to this one.
  EXPECT_EQ(chained, 2);  // the new tween runs from the next frame
  Destroy(SceneObject::Find("A"));
  world.Step(1);
  // The count is taken a frame after Destroy, so that the removal has taken effect.
  int before = aUpdates;
  world.Step(5);
  EXPECT_EQ(aUpdates, before);
  // What remains is the looping tween that b's callback started.
  EXPECT_EQ(Tweens::Get().count(), 1u);
  Tweens::Get().CancelAll(b);
  world.Step(1);
  EXPECT_EQ(Tweens::Get().count(), 0u);
}

}  // namespace
}  // namespace wv::test
