/*
 * Steps a test world frame by frame and checks when delayed calls, coroutines and physics steps
 * happen. Ticker's routines suspend on one kind of wait and record what they see on waking; a test
 * starts them, advances the world and compares the records. A default frame lasts 1/60 s, so 60
 * frames are one second of real time. The last part runs a scene of randomly moving, self-copying
 * objects twice from one seed and expects equal state hashes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Probe.h"
#include "core/Time.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

// Counts delayed calls and runs routines that record the game and real time
// at which each wait ended.
class Ticker : public Component {
 public:
  int ticks = 0;
  std::vector<float> tickTimes;
  std::vector<std::pair<float, float>> wakes;  // (game time, real time)
  int fixedWakes = 0;
  bool flag = false;
  bool finished = false;
  void Tick() {
    ++ticks;
    tickTimes.push_back(Time::time());
  }
  void note() { wakes.emplace_back(Time::time(), Time::realtimeSinceStartup()); }
  // The seconds are passed by value, so they live in the coroutine frame while it is suspended.
  // The component is reached through a plain `this`, so the routine must never be resumed after
  // the component is destroyed.
  Routine GameWait(float s) {
    co_await WaitForSeconds{s};
    note();
    finished = true;
  }
  Routine RealWait(float s) {
    co_await WaitForRealSeconds{s};
    note();
    finished = true;
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame{};
      note();
    }
    finished = true;
  }
  Routine UntilFlag() {
    co_await WaitUntil{[this] { return flag; }};
    note();
    finished = true;
  }
  Routine FixedSteps(int n) {
    for (int i = 0; i < n; ++i) {
      co_await WaitForFixedStep{};
      ++fixedWakes;
    }
    finished = true;
  }
  Routine Child() {
    co_await WaitForSeconds{0.5f};
    note();
  }
  // Awaiting a child suspends the parent until that child ends, so `finished` is set after about
  // 0.5 + 0.5 = 1 s of game time.
  Routine Parent() {
    co_await Child();
    co_await Child();
    finished = true;
  }
  // The wait comes first so that the exception leaves the routine when it is resumed in a later
  // frame, not inside the StartCoroutine call.
  Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
};

class Scheduling : public ::testing::Test {
 protected:
  // Registration must precede the load, because the scene names Ticker by its "$type" string. Tick
  // is bound by name because Invoke and CancelInvoke take the method as a string.
  void SetUp() override {
    RegisterProbeTypes();
    TypeRegistry::Get().ComponentType<Ticker>("Ticker").method("Tick", &Ticker::Tick);
    Events().clear();
    ASSERT_TRUE(world.Load(R"({"objects": [{"name": "T", "components": [{"$type": "Ticker"}]}]})"));
    timer = SceneObject::Find("T")->GetComponent<Ticker>();
  }
  TestWorld world;
  // Borrowed from the world: it dangles once T is destroyed, so tests that destroy T check the
  // outcome through a Ref or the scheduler's count.
  Ticker* timer = nullptr;
};

TEST_F(Scheduling, GameTimeWaitsStretchWithTheTimeScaleAndRealTimeWaitsDoNot) {
  struct Case {
    float scale;
    bool gameDone, realDone;  // after 3 real seconds, a 1 s wait of each kind
  };
  // Three real seconds give 3 * scale of game time: 1.5 s at 0.5, enough for the 1 s wait, but
  // only 0.003 s at 0.001.
  const Case cases[] = {{1.0f, true, true}, {0.5f, true, true}, {0.001f, false, true}, {0.0f, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Time::SetTimeScale(c.scale);
    SceneObject* obj = SceneObject::Create("W");
    auto* game = obj->AddComponent<Ticker>();
    auto* real = obj->AddComponent<Ticker>();
    game->StartCoroutine(game->GameWait(1.0f));
    real->StartCoroutine(real->RealWait(1.0f));
    game->Invoke("Tick", 1.0f);
    float t0 = Time::time();
    world.Step(180);  // 3 s of real time
    EXPECT_EQ(game->finished, c.gameDone);
    EXPECT_EQ(game->ticks, c.gameDone ? 1 : 0);
    EXPECT_TRUE(real->finished);
    if (c.gameDone) {
      // Woken in the first frame at or after 1 s of game time.
      EXPECT_GE(game->wakes[0].first - t0, 1.0f - 1e-4f);
      // The wake can be late by at most one frame of scaled time, about 0.0083 s at scale 0.5;
      // 1e-4 absorbs float rounding.
      EXPECT_LT(game->wakes[0].first - t0, 1.0f + 1.0f / 60.0f * c.scale + 1e-4f);
    }
    // The clock now, less the 3 s just stepped, is the real time at which the wait began.
    EXPECT_NEAR(real->wakes[0].second - (Time::realtimeSinceStartup() - 3.0f), 1.0f, 1.0f / 60.0f + 1e-3f);
    DestroyImmediate(obj);
  }
  Time::SetTimeScale(1.0f);
}

TEST_F(Scheduling, PhysicsStepsFollowGameTimeAndStopAtScaleZero) {
  auto* probe = SceneObject::Find("T")->AddComponent<Probe>();
  world.Step(1);  // Start
  struct Case {
    float scale;
    int frames;
    int steps;  // expected FixedUpdate calls
  };
  // With a 0.02 s step, 60 frames at scale 1 hold 1 / 0.02 = 50 steps, and half as many at 0.5.
  // The check allows one step either way for time left over between frames.
  const Case cases[] = {{1.0f, 60, 50}, {0.5f, 60, 25}, {0.0f, 600, 0}};
  for (const Case& c : cases) {
    Time::SetTimeScale(c.scale);
    int before = probe->fixedUpdates;
    world.Step(c.frames);
    EXPECT_NEAR(probe->fixedUpdates - before, c.steps, 1) << "scale " << c.scale;
  }
  // At 0.0001 a 0.02 s step comes every 200 s of real time.
  Time::SetTimeScale(0.0001f);
  // Counts the frames until the next FixedUpdate. The limit of 18000 frames ends the loop if no
  // step comes.
  auto framesToNextStep = [&] {
    int n = 0, before = probe->fixedUpdates;
    while (probe->fixedUpdates == before && n < 60 * 300) {
      world.Step(1);
      ++n;
    }
    return n;
  };
  // This first call starts somewhere inside an interval, so its count is dropped; it lines the
  // next call up with a full interval of 0.02 / 0.0001 = 200 s, or 12000 frames.
  framesToNextStep();
  EXPECT_NEAR(framesToNextStep(), 60 * 200, 2);
  Time::SetTimeScale(1.0f);
}

TEST_F(Scheduling, InvokeRepeatingKeepsItsCadenceAndCancelByNameStopsIt) {
  timer->InvokeRepeating("Tick", 1.0f, 0.5f);
  EXPECT_TRUE(timer->IsInvoking("Tick"));
  EXPECT_FALSE(timer->IsInvoking("Tock"));
  world.Step(60 * 10);  // 10 s: calls at 1.0, 1.5, ..., 10.0
  EXPECT_EQ(timer->ticks, 19);
  for (size_t i = 1; i < timer->tickTimes.size(); ++i)
    EXPECT_NEAR(timer->tickTimes[i] - timer->tickTimes[i - 1], 0.5f, 1.0f / 60.0f + 1e-4f);
  // The cadence does not drift: the 19th call is still within a frame of 10 s.
  EXPECT_NEAR(timer->tickTimes.back(), 10.0f, 1.0f / 60.0f + 1e-3f);
  timer->CancelInvoke("Other");
  EXPECT_TRUE(timer->IsInvoking("Tick"));
  timer->CancelInvoke("Tick");
  EXPECT_FALSE(timer->IsInvoking("Tick"));
  world.Step(120);
  EXPECT_EQ(timer->ticks, 19);
}

TEST_F(Scheduling, DelayedCallsSurviveDisablingAndDieWithTheComponent) {
  timer->Invoke("Tick", 0.5f);
  timer->SetEnabled(false);
  world.Step(60);
  EXPECT_EQ(timer->ticks, 1);
  timer->Invoke("Tick", 0.5f);
  // Taken before the destruction, since `timer` may not be read afterwards.
  Ref<Ticker> ref(timer);
  Destroy(timer->gameObject());
  world.Step(60);
  EXPECT_FALSE(ref);  // the call was dropped with its target, nothing crashed
  world.Step(60);
}

TEST_F(Scheduling, UnknownMethodIsReportedNotCalled) {
  timer->Invoke("NoSuchMethod", 0.1f);
  EXPECT_TRUE(world.log().Contains("NoSuchMethod"));
  EXPECT_FALSE(timer->IsInvoking("NoSuchMethod"));
}

TEST_F(Scheduling, RoutineWaitsOnFramesPredicatesAndPhysicsSteps) {
  uint64_t f0 = Time::frameCount();
  timer->StartCoroutine(timer->Frames(3));
  EXPECT_TRUE(timer->wakes.empty());  // runs up to its first wait at once
  world.Step(3);
  EXPECT_TRUE(timer->finished);
  EXPECT_EQ(Time::frameCount(), f0 + 3);
  EXPECT_EQ(timer->wakes.size(), 3u);

  // The same Ticker is used again, so old results must be cleared or the next checks could pass on
  // them.
  timer->finished = false;
  timer->wakes.clear();
  timer->StartCoroutine(timer->UntilFlag());
  world.Step(10);
  EXPECT_FALSE(timer->finished);
  timer->flag = true;
  world.Step(1);
  EXPECT_TRUE(timer->finished);

  timer->finished = false;
  timer->StartCoroutine(timer->FixedSteps(5));
  world.Step(6);  // 0.1 s holds exactly five 0.02 s steps
  EXPECT_EQ(timer->fixedWakes, 5);
  EXPECT_TRUE(timer->finished);
}

TEST_F(Scheduling, NestedRoutinesRunInSequence) {
  timer->StartCoroutine(timer->Parent());
  world.Step(60 * 2);
  ASSERT_EQ(timer->wakes.size(), 2u);
  // A gap of 0.5 s shows that the second child started after the first had ended; side by side
  // they would wake together.
  EXPECT_NEAR(timer->wakes[1].first - timer->wakes[0].first, 0.5f, 1.0f / 60.0f + 1e-4f);
  EXPECT_TRUE(timer->finished);
}

TEST_F(Scheduling, RoutinesStopByHandleAllDeactivationAndDestruction) {
  RoutineHandle h = timer->StartCoroutine(timer->GameWait(1.0f));
  timer->StopCoroutine(h);
  // 90 frames are 1.5 s, longer than the 1 s wait, so a routine still alive would have finished.
  world.Step(90);
  EXPECT_FALSE(timer->finished);

  timer->StartCoroutine(timer->GameWait(1.0f));
  timer->StartCoroutine(timer->RealWait(1.0f));
  timer->StopAllCoroutines();
  world.Step(90);
  EXPECT_FALSE(timer->finished);

  // Deactivating the object ends its routines; reactivating does not resume them.
  timer->StartCoroutine(timer->GameWait(1.0f));
  timer->gameObject()->SetActive(false);
  world.Step(30);
  timer->gameObject()->SetActive(true);
  world.Step(90);
  EXPECT_FALSE(timer->finished);
  // Zero shows that the routine was dropped, not merely left suspended.
  EXPECT_EQ(world.engine().scheduler().routineCount(), 0u);

  // Disabling the component alone does not.
  timer->StartCoroutine(timer->GameWait(1.0f));
  timer->SetEnabled(false);
  world.Step(90);
  EXPECT_TRUE(timer->finished);

  timer->SetEnabled(true);
  timer->StartCoroutine(timer->GameWait(1.0f));
  Destroy(timer->gameObject());
  world.Step(90);
  EXPECT_EQ(world.engine().scheduler().routineCount(), 0u);
}

TEST_F(Scheduling, ARoutineThatThrowsIsLoggedAndEnds) {
  timer->StartCoroutine(timer->Throws());
  world.Step(3);
  EXPECT_TRUE(world.log().Contains("boom"));
  EXPECT_EQ(world.engine().scheduler().routineCount(), 0u);
}

TEST_F(Scheduling, CannotStartARoutineOnAnInactiveObject) {
  timer->gameObject()->SetActive(false);
  EXPECT_FALSE(timer->StartCoroutine(timer->Frames(1)).valid());
  EXPECT_TRUE(world.log().Contains("inactive"));
}

}  // namespace
}  // namespace wv::test

#include "core/StateHash.h"
#include "math/Random.h"

namespace wv::test {
namespace {

// Wanders randomly and spawns copies now and then, so every engine path that
// could break determinism is exercised.
class Wanderer : public Component {
 public:
  float speed = 1;
  int spawned = 0;
  // The draws come from one shared random stream, so an extra, missing or reordered Update changes
  // what later draws return, and with them the end state.
  void Update() override {
    Vector3 step(Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f));
    transform()->Translate(step * speed * Time::deltaTime(), Space::World);
    transform()->Rotate(Vector3(0, Random::Range(-90.0f, 90.0f) * Time::deltaTime(), 0));
  }
  // Drawing from the same stream makes the result depend on how physics steps and frames
  // interleave, too.
  void FixedUpdate() override { speed = Mathf::Clamp(speed + Random::Range(-0.1f, 0.1f), 0.5f, 2.0f); }
  void Spawn() {
    // The count rises before the copy is made, and only the first three calls copy. With the
    // timing set in RunOnce those come at about 0.3, 1.0 and 1.7 s.
    if (spawned++ < 3) SceneObject::Instantiate(gameObject());
  }
};

// Runs a new world for 300 frames, 5 s, and returns the hash of its end state. The seed is set
// before the load so that draws made during loading would repeat as well.
uint64_t RunOnce() {
  TestWorld world;
  TypeRegistry::Get().ComponentType<Wanderer>("Wanderer").field("speed", &Wanderer::speed).field("spawned", &Wanderer::spawned).method("Spawn", &Wanderer::Spawn);
  Random::InitState(1234);
  world.Load(R"({"objects": [{"name": "W", "components": [{"$type": "Wanderer"}]},
                             {"name": "V", "components": [{"$type": "Wanderer", "speed": 2}]}]})");
  SceneObject::Find("W")->GetComponent<Wanderer>()->InvokeRepeating("Spawn", 0.3f, 0.7f);
  world.Step(300);
  return StateHash(world.engine());
}

// Both runs share one process, so state leaking from the first world into the second would also
// show as a difference.
TEST(Determinism, TheSameSceneSteppedTwiceEndsInTheSameState) {
  uint64_t a = RunOnce();
  uint64_t b = RunOnce();
  EXPECT_EQ(a, b);
  Random::InitState(1);  // a different seed gives a different end state
  TestWorld world;
  world.Load(R"({"objects": [{"name": "W", "components": [{"$type": "Wanderer"}]},
                             {"name": "V", "components": [{"$type": "Wanderer", "speed": 2}]}]})");
  world.Step(300);
  EXPECT_NE(StateHash(world.engine()), a);
}

}  // namespace
}  // namespace wv::test
