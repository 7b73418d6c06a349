/*
 * Checks how scene and template JSON becomes live objects, and how bad content is refused. Loading
 * has to set fields, resolve references, apply overrides and validate before the first Awake, so a
 * failure at any of these steps leaves the running scene as it was. The same reference rules are
 * then checked for template instances and for clones of live objects. The last test covers the
 * project file with its layers and collision pairs, and needs no engine.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "core/Template.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

class SceneLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbeTypes();
    Events().clear();
  }
  // Loads JSON that is expected to fail and returns the error text. The name bad.json is only a
  // label, which the tests look for in the message.
  std::string LoadError(const std::string& json) {
    std::string err;
    EXPECT_FALSE(world.engine().LoadSceneFromJson(json, "bad.json", &err));
    return err;
  }
  TestWorld world{FixtureOptions()};
};

TEST_F(SceneLoad, FieldsAndReferencesAreSetBeforeAwake) {
  // References come in two forms here: "@target" finds an object by its id, and "Far/Near" by its
  // path of names. Hub refers to objects listed after it, so references can be resolved only once
  // all objects exist.
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Hub", "tag": "Player", "layer": "UI", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"$type": "Linker", "other": "@target", "where": "Far/Near", "probe": "Far/Near",
                     "many": ["Hub", "Far"], "speed": 1.5, "count": 3, "flag": true, "text": "hi",
                     "offset": [1, 0, -1], "tint": "#FF8000"}]},
    {"name": "Far", "id": "target", "children": [{"name": "Near", "components": [{"$type": "Probe"}]}]}
  ]})"));
  SceneObject* hub = SceneObject::Find("Hub");
  auto* l = hub->GetComponent<Linker>();
  EXPECT_EQ(l->other.get(), SceneObject::Find("Far"));
  // One path gives a different result for each field type: the Transform here, and the Probe
  // component of the same object below.
  EXPECT_EQ(l->where.get(), SceneObject::Find("Far/Near")->transform());
  EXPECT_EQ(l->probe.get(), SceneObject::Find("Far/Near")->GetComponent<Probe>());
  ASSERT_EQ(l->many.size(), 2u);
  EXPECT_EQ(l->many[0].get(), hub);
  EXPECT_FLOAT_EQ(l->speed, 1.5f);
  EXPECT_EQ(l->count, 3);
  EXPECT_TRUE(l->flag);
  EXPECT_EQ(l->text, "hi");
  EXPECT_EQ(l->offset, Vector3(1, 0, -1));
  // The green part of #FF8000 is hex 80, which is 128 of 255.
  EXPECT_FLOAT_EQ(l->tint.g, 128 / 255.0f);
  EXPECT_EQ(hub->tag(), "Player");
  EXPECT_EQ(hub->layer(), 5);
  // A turn of 90 degrees about the y axis takes forward, +z, to +x, so x must be close to 1.
  EXPECT_NEAR((hub->transform()->rotation() * Vector3::forward()).x, 1, 1e-5f);
  EXPECT_EQ(hub->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(SceneLoad, EachContentErrorNamesTheFileTheObjectAndTheField) {
  struct Case {
    const char* what;
    const char* json;
    std::vector<std::string> fragments;
  };
  // Each case lists pieces that must all appear in the message, in no set order. Pieces are used
  // instead of the full text so that the wording around them can change.
  const Case cases[] = {
      {"unknown component", R"({"objects": [{"name": "A", "children": [{"name": "B",
          "components": [{"$type": "Nope"}]}]}]})",
       {"bad.json", "object 'A/B'", "component 'Nope'", "unknown component type"}},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"$type": "Linker", "sped": 1}]}]})",
       {"bad.json", "object 'A'", "component 'Linker'", "field 'sped'", "unknown field"}},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"$type": "Linker", "count": "three"}]}]})",
       {"bad.json", "object 'A'", "field 'count'", "whole number"}},
      {"fractional integer", R"({"objects": [{"name": "A", "components": [{"$type": "Linker", "count": 2.5}]}]})",
       {"field 'count'", "whole number"}},
      {"dangling reference", R"({"objects": [{"name": "A", "components": [{"$type": "Linker", "other": "A/Gone"}]}]})",
       {"bad.json", "object 'A'", "field 'other'", "dangling reference \"A/Gone\""}},
      {"reference to an object without the component",
       R"({"objects": [{"name": "A", "components": [{"$type": "Linker", "probe": "A"}]}]})",
       {"field 'probe'", "has no Probe component"}},
      {"bad list element", R"({"objects": [{"name": "A", "components": [{"$type": "Linker", "many": ["A", 7]}]}]})",
       {"field 'many[1]'", "expected a reference"}},
      {"bad vector", R"({"objects": [{"name": "A", "components": [{"$type": "Linker", "offset": [1, 2]}]}]})",
       {"field 'offset'", "[x, y, z]"}},
      {"unknown tag", R"({"objects": [{"name": "A", "tag": "Nope"}]})", {"object 'A'", "unknown tag"}},
      {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", {"object 'A'", "unknown key"}},
      {"duplicate id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", {"used twice"}},
      {"missing template", R"({"objects": [{"template": "NoSuch"}]})", {"template \"NoSuch\""}},
      {"broken template", R"({"objects": [{"template": "Broken"}]})", {"Broken.json", "dangling reference"}},
      {"syntax", R"({"objects": [ {"name": "A",, } ]})", {"bad.json", "line 1"}},
      {"not an object", R"([1, 2])", {"bad.json", "must be a JSON object"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err = LoadError(c.json);
    // The whole message is printed on a mismatch, since the missing piece alone would not show
    // what was reported.
    for (auto& f : c.fragments) EXPECT_NE(err.find(f), std::string::npos) << err;
  }
}

TEST_F(SceneLoad, AFailedLoadLeavesTheCurrentSceneUntouched) {
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Keep", "components": [{"$type": "Probe"}]}]})"));
  // The count is taken after Keep has loaded, so an object left over from the failed load would
  // raise it.
  size_t before = world.engine().objectCount();
  Events().clear();
  // New is valid and comes before the bad entry, so a loader that put objects live one by one
  // would leave it behind.
  LoadError(R"({"objects": [{"name": "New", "components": [{"$type": "Probe"}]},
                            {"name": "Bad", "components": [{"$type": "Linker", "other": "Nowhere"}]}]})");
  EXPECT_EQ(world.engine().objectCount(), before);
  EXPECT_TRUE(SceneObject::Find("Keep"));
  EXPECT_FALSE(SceneObject::Find("New"));
  EXPECT_TRUE(Events().empty()) << "nothing of the failed scene was awoken";
}

TEST_F(SceneLoad, MissingSceneAndPathTricksAreRefused) {
  std::string err;
  EXPECT_FALSE(world.engine().LoadSceneNow("NoSuchScene", &err));
  EXPECT_NE(err.find("not found"), std::string::npos);
  // A name that climbs out of the folder gets a different error from a missing scene, which shows
  // that it is turned down as a name and not merely looked up without success.
  EXPECT_FALSE(world.engine().LoadSceneNow("../../etc/passwd", &err));
  EXPECT_NE(err.find("not a scene name"), std::string::npos);
}

TEST_F(SceneLoad, TemplateInstancesRemapInnerReferences) {
  std::string err;
  auto tmpl = Assets::Load<Template>("Rig", &err);
  ASSERT_TRUE(tmpl) << err;
  SceneObject* a = SceneObject::Instantiate(*tmpl);
  // A second instance of the same template shows that each copy points into itself and not into
  // the template or its sibling.
  SceneObject* b = SceneObject::Instantiate(*tmpl, Vector3(5, 0, 0), Quaternion::identity());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "Rig(Clone)");
  auto* la = a->GetComponent<Linker>();
  auto* lb = b->GetComponent<Linker>();
  EXPECT_EQ(la->other.get(), a->transform()->Find("Arm")->gameObject());
  EXPECT_EQ(lb->other.get(), b->transform()->Find("Arm")->gameObject());
  EXPECT_EQ(lb->probe.get(), b->transform()->Find("Arm/Hand")->gameObject()->GetComponent<Probe>());
  // The template's root may also be the target of a reference, and this must become the root of
  // the new instance.
  EXPECT_EQ(lb->many[0].get(), b);
  EXPECT_EQ(b->transform()->position(), Vector3(5, 0, 0));
  EXPECT_FLOAT_EQ(lb->speed, 2.5f);
}

TEST_F(SceneLoad, CloningALiveObjectRemapsInnerReferencesAndKeepsOuterOnes) {
  // Car refers both to its own child Wheel and to the separate object Outside, once through single
  // fields and once inside a list, so both kinds are checked in both places.
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"name": "Outside", "components": [{"$type": "Probe"}]},
    {"name": "Car", "components": [{"$type": "Linker", "other": "Outside", "where": "Car/Wheel",
       "probe": "Car/Wheel", "many": ["Car/Wheel", "Outside"], "speed": 4}],
     "children": [{"name": "Wheel", "components": [{"$type": "Probe"}]}]}
  ]})"));
  SceneObject* car = SceneObject::Find("Car");
  car->GetComponent<Linker>()->speed = 9;  // live values are copied, not the file's
  SceneObject* copy = SceneObject::Instantiate(car);
  auto* l = copy->GetComponent<Linker>();
  SceneObject* wheel = copy->transform()->Find("Wheel")->gameObject();
  // The copied Car has its own Wheel. Without this check, the comparisons below could pass on a
  // wheel shared with the original.
  EXPECT_NE(wheel, SceneObject::Find("Car/Wheel"));
  EXPECT_EQ(l->where.get(), wheel->transform());
  EXPECT_EQ(l->probe.get(), wheel->GetComponent<Probe>());
  EXPECT_EQ(l->many[0].get(), wheel);
  // Outside is not part of the copied subtree, so the clone keeps pointing at the same object as
  // the original.
  EXPECT_EQ(l->other.get(), SceneObject::Find("Outside"));
  EXPECT_EQ(l->many[1].get(), SceneObject::Find("Outside"));
  EXPECT_FLOAT_EQ(l->speed, 9);
}

TEST_F(SceneLoad, TemplateInstanceInASceneTakesOverrides) {
  // The entry changes an instance of Rig: it renames and moves the root, sets one field of the
  // Linker and adds a child.
  ASSERT_TRUE(world.Load(R"({"objects": [
    {"template": "Rig", "name": "Left", "position": [-2, 0, 0],
     "components": [{"$type": "Linker", "speed": 7}],
     "children": [{"name": "Extra"}]}
  ]})"));
  SceneObject* left = SceneObject::Find("Left");
  ASSERT_TRUE(left);
  auto* l = left->GetComponent<Linker>();
  EXPECT_FLOAT_EQ(l->speed, 7);
  // The override is merged into the Linker that the template already has; a second component would
  // make this 2.
  EXPECT_EQ(left->GetComponents<Linker>().size(), 1u);
  // The reference to Arm is not mentioned in the override and must survive it, now pointing inside
  // Left.
  EXPECT_EQ(l->other.get(), SceneObject::Find("Left/Arm"));
  EXPECT_TRUE(SceneObject::Find("Left/Extra"));
  EXPECT_EQ(left->transform()->position(), Vector3(-2, 0, 0));
}

TEST_F(SceneLoad, ValidationRunsAfterOverridesAndFailsTheWholeLoad) {
  // A component its type refuses: the load fails naming the object and the
  // component, and nothing of the scene was awoken.
  std::string err = LoadError(R"({"objects": [{"name": "Ok", "components": [{"$type": "Probe"}]},
    {"name": "A", "children": [{"name": "B", "components": [{"$type": "Checked"}]}]}]})");
  for (const char* f : {"bad.json", "object 'A/B'", "component 'Checked'", "is not ready"})
    EXPECT_NE(err.find(f), std::string::npos) << err;
  // Ok is valid and comes first, yet it must not be awoken either, because validation covers the
  // whole scene before the first Awake.
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(SceneObject::Find("Ok"));

  // The template alone is refused; a scene entry that mends it with an override is not.
  ASSERT_TRUE(world.Load(R"({"objects": [{"template": "Unready", "name": "Fixed",
    "components": [{"$type": "Checked", "ready": true}]}]})"));
  // This works only if validation waits until the override has set ready. Checking the template's
  // own values first would refuse the scene.
  EXPECT_TRUE(SceneObject::Find("Fixed/Part"));
  // Loading the template as an asset succeeds, because validation is applied when an instance is
  // made.
  auto tmpl = Assets::Load<Template>("Unready", &err);
  ASSERT_TRUE(tmpl) << err;
  // Instantiate has no error parameter. It returns null and the reason goes to the log, so the log
  // is captured here.
  LogCapture capture;
  EXPECT_EQ(SceneObject::Instantiate(*tmpl), nullptr);
  EXPECT_EQ(SceneObject::Instantiate(*tmpl, Vector3(1, 0, 0), Quaternion::identity()), nullptr);
  EXPECT_TRUE(capture.Contains("Unready.json"));
  EXPECT_FALSE(SceneObject::Find("Unready(Clone)"));
}

TEST(ProjectFile, MalformedProjectsAreRejectedWithAReason) {
  struct Case {
    const char* json;
    const char* fragment;
  };
  const Case cases[] = {
      {R"({"tags": "Player"})", "\"tags\""},
      {R"({"layers": [1]})", "\"layers\"[0]"},
      {R"({"ignoreCollisions": [["Default", "Nope"]]})", "unknown layer: Nope"},
      {R"({"sorting": []})", "unknown key"},
  };
  for (auto& c : cases) {
    Project p;
    std::string err;
    // The text must parse as JSON, so that the refusal which follows comes from Project and not
    // from a syntax error.
    auto parsed = ParseJson(c.json);
    ASSERT_TRUE(parsed.ok);
    EXPECT_FALSE(p.Load(parsed.value, err));
    EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
  }
  Project p;
  std::string err;
  // A layer's number is its position in the list. The empty names keep slots 1 to 7 in place, so
  // Car is 8 and UI is 9.
  ASSERT_TRUE(p.Load(ParseJson(R"({"layers": ["Default", "", "", "", "", "", "", "", "Car", "UI"],
                                   "ignoreCollisions": [["Car", "UI"]]})").value, err)) << err;
  EXPECT_EQ(p.NameToLayer("Car"), 8);
  EXPECT_FALSE(p.LayersCollide(8, 9));
  // The pair is written once, as Car and UI, but must hold in both directions.
  EXPECT_FALSE(p.LayersCollide(9, 8));
  // Ignoring a pair must not stop a layer from colliding with itself.
  EXPECT_TRUE(p.LayersCollide(8, 8));
}

}  // namespace
}  // namespace wv::test
