/*
 * Puts components on scene objects in a test world and checks which instance stays registered as
 * new ones appear, objects are destroyed and scenes change. SetUp registers Solo and Keeper by
 * name, and scene text then creates Keeper through its "$type". The effects of destruction are
 * checked after world.Step().
 */
#include <gtest/gtest.h>

#include "profile/Singleton.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

class Solo : public Singleton<Solo> {};
class Keeper : public PersistentSingleton<Keeper> {};

class SingletonRules : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Get().ComponentType<Solo>("Solo");
    TypeRegistry::Get().ComponentType<Keeper>("Keeper");
  }
  TestWorld world;
};

TEST_F(SingletonRules, TheFirstInstanceWinsAndADuplicateRemovesItsWholeObject) {
  std::vector<Solo*> heard;
  uint64_t id = Solo::AddInstanceSet([&](Solo* s) { heard.push_back(s); });
  SceneObject* a = SceneObject::Create("A");
  Solo* first = a->AddComponent<Solo>();
  EXPECT_EQ(Solo::s_Instance(), first);
  EXPECT_TRUE(Solo::s_InstanceExists());
  SceneObject* b = SceneObject::Create("B");
  b->AddComponent<Solo>();
  // The Ref turns false once its object is gone, so the check after the step does not touch a
  // dangling pointer.
  Ref<SceneObject> bRef(b);
  world.Step();
  EXPECT_FALSE(bRef) << "the duplicate destroyed its own object";
  EXPECT_EQ(Solo::s_Instance(), first) << "destroying the duplicate kept the registration";
  EXPECT_EQ(heard, std::vector<Solo*>{first}) << "listeners hear registrations only";
  // Removed before the third object registers, so heard must stay at the one entry that came from
  // the first.
  Solo::RemoveInstanceSet(id);
  Destroy(a);
  world.Step();
  EXPECT_EQ(Solo::s_Instance(), nullptr);
  EXPECT_FALSE(Solo::s_InstanceExists());
  SceneObject* c = SceneObject::Create("C");
  Solo* again = c->AddComponent<Solo>();
  EXPECT_EQ(Solo::s_Instance(), again);
  EXPECT_EQ(heard.size(), 1u) << "a removed listener is not called";
}

TEST_F(SingletonRules, PersistentVariantSurvivesSceneLoads) {
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Keep", "components": [{"$type": "Keeper"}]}]})"));
  Keeper* k = Keeper::s_Instance();
  ASSERT_TRUE(k);
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Keep2", "components": [{"$type": "Keeper"}]}]})", "Next"));
  // The step lets the destruction of the second Keeper's object finish before Find looks for it.
  world.Step();
  EXPECT_EQ(Keeper::s_Instance(), k);
  EXPECT_TRUE(SceneObject::Find("Keep"));
  EXPECT_FALSE(SceneObject::Find("Keep2"));
}

}  // namespace
}  // namespace wv::test
