/*
 * Exercises an object pool inside a loaded scene: copies of four templates are buffered at
 * start-up, taken out by kind name and given back. The fixture registers the component types,
 * loads the scene and then looks up the pool and its container, in that order, since the later
 * steps need what the earlier ones made. An idle copy is inactive and a child of the container,
 * while a copy handed out has no parent. Tests of effects that switch themselves off step the
 * world by fixed amounts to pass their timers.
 */
#include <gtest/gtest.h>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "profile/ObjectPool.h"
#include "profile/UtilityTypes.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

EngineOptions FixtureContent() {
  EngineOptions options;
  options.contentDir = std::string(WV_SOURCE_DIR) + "/tests/profile/utilities/content";
  return options;
}

class Pool : public ::testing::Test {
 protected:
  // Registration comes first because the scene text names its component by type. A failed ASSERT
  // here makes the test framework skip the test body, so the tests can use pool and container
  // without null checks.
  void SetUp() override {
    RegisterSharedUtilityTypes();
    ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Arena", "components": [{"$type": "ObjectPool",
        "objectTemplates": ["Missile", "HealthPack", "HitEffect", "Spark"], "amountToBuffer": [2]}]}]})"));
    pool = ObjectPool::instance;
    ASSERT_NE(pool, nullptr);
    container = SceneObject::Find("ObjectPool");
    ASSERT_NE(container, nullptr);
  }
  // Both conditions are needed: an effect that only deactivates itself is inactive too, yet it is
  // not back under the container.
  bool Idle(SceneObject* obj) const {
    return !obj->activeSelf() && obj->transform()->parent() == container->transform();
  }
  // The world owns the scene; the two pointers below only borrow from it and are filled in SetUp.
  TestWorld world{FixtureContent()};
  ObjectPool* pool = nullptr;
  SceneObject* container = nullptr;
};

TEST_F(Pool, StartUpMakesTheBufferedCopiesUnderTheContainer) {
  EXPECT_EQ(pool->IdleCount("Missile"), 2);
  EXPECT_EQ(pool->IdleCount("HealthPack"), 3);  // past the end of amountToBuffer: the default
  EXPECT_EQ(pool->IdleCount("HitEffect"), 3);
  // 2 missiles and 3 copies of each of the other three kinds make 11.
  ASSERT_EQ(container->transform()->childCount(), 11);
  for (Transform* t : container->transform()->children()) {
    EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_EQ(t->gameObject()->name().find("(Clone)"), std::string::npos);
  }
  // Copies are grouped in template order: the missiles take places 0 and 1, so the first
  // HealthPack is at 2.
  EXPECT_EQ(container->transform()->GetChild(0)->gameObject()->name(), "Missile");
  EXPECT_EQ(container->transform()->GetChild(2)->gameObject()->name(), "HealthPack");
  world.Step(120);  // the effects' timers died with their first enabling
  EXPECT_EQ(container->transform()->childCount(), 11);
}

TEST_F(Pool, GetHandsOutIdleCopiesOldestFirstAndActiveOnlyWhenAsked) {
  SceneObject* a = pool->GetObjectForType("Missile", false);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_TRUE(a->transform()->GetChild(0)->gameObject()->activeSelf());  // children too
  // This variant draws on the same idle copies but leaves the copy inactive, so the caller has to
  // activate it.
  SceneObject* b = pool->GetObjectForType2("Missile", false);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(b->transform()->parent(), nullptr);
  EXPECT_EQ(pool->IdleCount("Missile"), 0);

  // None idle: a new copy unless only pooled ones will do.
  EXPECT_EQ(pool->GetObjectForType("Missile", true), nullptr);
  SceneObject* extra = pool->GetObjectForType("Missile", false);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->name(), "Missile");
  EXPECT_EQ(extra->transform()->parent(), nullptr);
  EXPECT_EQ(pool->IdleCount("Missile"), 0);

  // The return order b, extra, a differs from the order they were taken in, so the three calls
  // below show that the copy returned first leaves first. The extra copy joins the pool like a
  // buffered one.
  pool->PoolObject(b);
  pool->PoolObject(extra);
  pool->PoolObject(a);
  EXPECT_TRUE(Idle(a) && Idle(b) && Idle(extra));
  EXPECT_FALSE(a->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_EQ(pool->GetObjectForType("Missile", true), b);
  EXPECT_EQ(pool->GetObjectForType("Missile", true), extra);
  EXPECT_EQ(pool->GetObjectForType("Missile", true), a);
}

TEST_F(Pool, OnlyPooledKindsRunOutAndStrangersAreLeftAlone) {
  for (int n = 0; n < 3; ++n) EXPECT_NE(pool->GetObjectForType("HealthPack", true), nullptr);
  EXPECT_EQ(pool->GetObjectForType("HealthPack", true), nullptr);
  EXPECT_EQ(pool->GetObjectForType("healthpack", false), nullptr);  // kinds match exactly
  EXPECT_EQ(pool->GetObjectForType("Rocket", false), nullptr);

  SceneObject* stranger = SceneObject::Create("Rocket");
  pool->PoolObject(stranger);
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_EQ(stranger->transform()->parent(), nullptr);
  // Pooling null must simply return.
  pool->PoolObject(nullptr);

  // A copy returned twice is idle once; one destroyed while idle is skipped.
  SceneObject* first = pool->GetObjectForType("Missile", true);
  SceneObject* second = pool->GetObjectForType("Missile", true);
  pool->PoolObject(first);
  pool->PoolObject(first);
  pool->PoolObject(second);
  // Two and not three: if the double return counted twice, one copy could be handed to two users
  // at once.
  EXPECT_EQ(pool->IdleCount("Missile"), 2);
  // The destroyed copy was at the head of the queue, so the next call has to pass over it to reach
  // the second.
  DestroyImmediate(first);
  EXPECT_EQ(pool->GetObjectForType("Missile", true), second);
  EXPECT_EQ(pool->GetObjectForType("Missile", true), nullptr);
}

TEST_F(Pool, EffectsSwitchThemselvesOffAfterTheirTime) {
  SceneObject* hit = pool->GetObjectForType("HitEffect", true);
  SceneObject* spark = pool->GetObjectForType("Spark", true);
  ASSERT_TRUE(hit && spark);
  // Spark's time is over within 0.3 s, while HitEffect's ends somewhere between 0.3 and 0.6 s.
  world.Step(12, 0.025);  // 0.3 s
  EXPECT_TRUE(hit->activeSelf());
  EXPECT_FALSE(spark->activeSelf());  // only deactivated, not pooled
  EXPECT_EQ(spark->transform()->parent(), nullptr);
  world.Step(12, 0.025);  // 0.6 s
  EXPECT_TRUE(Idle(hit));
  EXPECT_EQ(pool->IdleCount("HitEffect"), 3);

  // Returned early and handed out again: the old timer does not cut the new use short.
  SceneObject* early = pool->GetObjectForType("HitEffect", true);
  // The copy is returned and taken again at 0.3 s. Its first timer would end by 0.6 s, when it
  // must still be active, and its second by 0.9 s.
  world.Step(12, 0.025);
  pool->PoolObject(early);
  std::vector<SceneObject*> taken;
  // All three are taken because the early copy was returned behind two idle ones and so comes out
  // last.
  for (int n = 0; n < 3; ++n) taken.push_back(pool->GetObjectForType("HitEffect", true));
  EXPECT_EQ(taken.back(), early);
  world.Step(12, 0.025);  // past the first timer
  EXPECT_TRUE(early->activeSelf());
  world.Step(12, 0.025);  // past the second
  for (SceneObject* obj : taken) EXPECT_TRUE(Idle(obj));
}

}  // namespace
}  // namespace wv::test
