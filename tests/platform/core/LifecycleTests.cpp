/*
 * Checks the order in which the engine calls components while scenes load, objects are switched on
 * and off, cloned or destroyed, and one scene replaces another. Probe components append
 * "name:Event" to one shared list. A test loads a small scene, usually clears the list, performs
 * one action and compares the list with the exact sequence expected. Calls that wait for a frame,
 * such as Start, Update and the effects of Destroy, show up only after world.Step().
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

class Lifecycle : public ::testing::Test {
 protected:
  // The world member is built before SetUp runs, so the probe types join an engine that already
  // exists, but still ahead of the first scene that names them.
  void SetUp() override {
    RegisterProbeTypes();
    Events().clear();
  }
  TestWorld world{FixtureOptions()};
};

// A with its child A1 shows parent and child order. B carries a disabled Probe, so it shows which
// calls a disabled component still gets.
const char* kTwoObjects = R"({"objects": [
  {"name": "A", "components": [{"$type": "Probe"}], "children": [
     {"name": "A1", "components": [{"$type": "Probe"}]}]},
  {"name": "B", "components": [{"$type": "Probe", "$enabled": false}]}
]})";

TEST_F(Lifecycle, SceneLoadAwakesAndEnablesInSceneOrderThenStartsBeforeFirstUpdate) {
  ASSERT_TRUE(world.Load(kTwoObjects));
  // Awake and OnEnable run during the load; a disabled component is awoken but not enabled.
  EXPECT_EQ(Events(), (std::vector<std::string>{"A:Awake", "A:OnEnable", "A1:Awake", "A1:OnEnable", "B:Awake"}));
  Events().clear();
  world.Step();
  // Both Starts come before either Update. B is absent because its component is disabled.
  EXPECT_EQ(Events(), (std::vector<std::string>{"A:Start", "A1:Start", "A:Update", "A1:Update"}));
}

TEST_F(Lifecycle, DeactivatingDisablesTheWholeSubtreeAndReactivatingEnablesIt) {
  ASSERT_TRUE(world.Load(kTwoObjects));
  world.Step();
  Events().clear();
  // The pointer is taken while A is active, since Find would not return it afterwards.
  SceneObject* a = SceneObject::Find("A");
  a->SetActive(false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"A:OnDisable", "A1:OnDisable"}));
  EXPECT_FALSE(SceneObject::Find("A1"));  // inactive objects are not found
  // A1 is reached through its parent's transform, which still finds inactive children.
  auto* a1 = a->transform()->Find("A1")->gameObject()->GetComponent<Probe>();
  int before = a1->updates;
  world.Step(3);
  EXPECT_EQ(a1->updates, before);
  Events().clear();
  a->SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"A:OnEnable", "A1:OnEnable"}));
  world.Step();
  EXPECT_EQ(a1->updates, before + 1);
  // Start ran once only.
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "A:Start"), 0);
}

TEST_F(Lifecycle, InactiveObjectIsAwokenOnlyWhenFirstActivated) {
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Off", "active": false, "components": [{"$type": "Probe"}]}]})"));
  EXPECT_TRUE(Events().empty());
  world.Step();
  EXPECT_TRUE(Events().empty());
  SceneObject* off = nullptr;
  // The true argument makes the walk include inactive objects. The scene holds a single object, so
  // the one left in the variable is Off.
  world.engine().ForEachObject([&](SceneObject* o) { off = o; }, true);
  off->SetActive(true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"Off:Awake", "Off:OnEnable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  ASSERT_TRUE(world.Load(kTwoObjects));
  world.Step();
  SceneObject* a = SceneObject::Find("A");
  // A Ref turns false once its target is destroyed, so it can be tested after the frame, when the
  // raw pointer a must no longer be used.
  Ref<SceneObject> ref(a);
  Ref<Probe> child(a->transform()->GetChild(0)->gameObject()->GetComponent<Probe>());
  Events().clear();
  Destroy(a);
  EXPECT_TRUE(ref);  // still alive until the frame ends
  EXPECT_TRUE(Events().empty());
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(child);
  // The whole subtree is disabled before the first OnDestroy, with the parent ahead of the child
  // in both passes.
  EXPECT_EQ(Events(), (std::vector<std::string>{"A:OnDisable", "A1:OnDisable", "A:OnDestroy", "A1:OnDestroy"}));
}

TEST_F(Lifecycle, DestroyImmediateAndComponentDestroy) {
  ASSERT_TRUE(world.Load(kTwoObjects));
  SceneObject* b = SceneObject::Find("B");
  Ref<Probe> p(b->GetComponent<Probe>());
  DestroyImmediate(p.get());
  EXPECT_FALSE(p);
  EXPECT_TRUE(SceneObject::Find("B"));
  // A disabled component is never enabled, so only OnDestroy runs.
  EXPECT_EQ(Events().back(), "B:OnDestroy");
  DestroyImmediate(b->transform());  // refused: the transform belongs to its object
  EXPECT_TRUE(world.log().Contains("transform cannot be destroyed"));
}

TEST_F(Lifecycle, InstantiatedObjectIsAwokenAtOnceAndStartedBeforeItsFirstUpdate) {
  ASSERT_TRUE(world.Load(kTwoObjects));
  world.Step();
  Events().clear();
  SceneObject* copy = SceneObject::Instantiate(SceneObject::Find("A"));
  EXPECT_EQ(copy->name(), "A(Clone)");
  // Only the root of the copy gets the "(Clone)" suffix, so the copied child still reports as A1.
  EXPECT_EQ(Events(), (std::vector<std::string>{"A(Clone):Awake", "A(Clone):OnEnable", "A1:Awake", "A1:OnEnable"}));
  world.Step();
  // Entries 0 to 3 are the Awake and OnEnable calls above. The originals add nothing in this
  // frame, as they have started already and a Probe notes only its first Update.
  EXPECT_EQ(Events()[4], "A(Clone):Start");
}

TEST_F(Lifecycle, ObjectsMarkedToSurviveStayAcrossASceneLoad) {
  ASSERT_TRUE(world.Load(kTwoObjects));
  world.Step();
  SurviveSceneLoads(SceneObject::Find("A1"));  // moves its root, A
  Events().clear();
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "C", "components": [{"$type": "Probe"}]}]})", "Second"));
  // The surviving A and A1 are neither disabled nor enabled again. B goes before C awakes, and
  // without OnDisable because it was never enabled.
  EXPECT_EQ(Events(), (std::vector<std::string>{"B:OnDestroy", "C:Awake", "C:OnEnable"}));
  EXPECT_TRUE(SceneObject::Find("A"));
  EXPECT_TRUE(SceneObject::Find("A/A1"));
  EXPECT_FALSE(SceneObject::Find("B"));
  EXPECT_EQ(world.engine().activeScene()->name(), "Second");
  int before = SceneObject::Find("A")->GetComponent<Probe>()->updates;
  world.Step();
  EXPECT_EQ(SceneObject::Find("A")->GetComponent<Probe>()->updates, before + 1);
}

TEST_F(Lifecycle, DeferredSceneSwitchAndAsyncLoadReportProgressOverFrames) {
  ASSERT_TRUE(world.Load(kTwoObjects));
  auto op = world.engine().LoadSceneAsync("CoreAsyncFixture");
  std::vector<float> progress;
  // The limit of 20 frames turns a load that never finishes into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 20 && !op->isDone(); ++i) {
    world.Step();
    progress.push_back(op->progress());
  }
  ASSERT_TRUE(op->isDone()) << op->error();
  EXPECT_FALSE(op->failed()) << op->error();
  // At least three frames must pass, so a load done within a single step would fail here.
  EXPECT_GE(progress.size(), 3u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(world.engine().activeScene()->name(), "CoreAsyncFixture");
  EXPECT_FALSE(SceneObject::Find("A"));
}

}  // namespace
}  // namespace wv::test
