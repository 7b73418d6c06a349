// A checkpoint course: the chain shown one checkpoint at a time, the reset
// point and guide arrow following it, the finish with its cameras, the story
// camera, alternating obstacles, and course data that cannot be played.
#include <cmath>

#include "SessionFixture.h"
#include "arena/CheckPoint.h"
#include "arena/CheckPointController.h"
#include "arena/CreateCheckPoint.h"
#include "arena/Helper.h"
#include "arena/SemiHurdleController.h"
#include "core/Log.h"
#include "core/Text.h"
#include "core/Time.h"
#include "physics/BoxCollider.h"
#include "profile/MConstants.h"
#include "render/MeshRenderer.h"
#include "vehicle/SmoothLookAt.h"

namespace wv::test {
namespace {

// Writes the JSON of one gate. The trigger box is 10 wide, 6 high and 2 deep round y = 3, so it
// stands from y = 0 to 6 and reaches 1 m before and behind z. `flags` is pasted inside the
// CheckPoint entry and so must start with a comma when not empty. The target path is spelled with
// "Course/", which means a gate has to be a direct child of Course.
std::string Gate(const char* name, float z, const char* next, const char* flags = "") {
  return Str(R"({"name": ")", name, R"(", "layer": "Trigger", "position": [0, 3, )", z, R"(], "components": [
      {"$type": "BoxCollider", "isTrigger": true, "size": [10, 6, 2]},
      {"$type": "CheckPoint", "target": "Course/)", name, R"(/T", "nextPoint": ")", next, R"(", "isResetPoint": true)",
             flags, R"(}], "children": [{"name": "T", "position": [0, -2.4, 0], "rotation": [0, 180, 0]}]})");
}

// Three checkpoints and the finish along +z, the finish-camera rig, the player's camera and a
// guide arrow.
std::string CourseScene() {
  // The text starts with a comma because it continues a list of objects already begun. The rig and
  // its two cameras start inactive, so a test that finds them active knows the finish switched
  // them on. The arrow sits under a holder that stays active, which lets a test reach it through
  // its parent even while it is off.
  return Str(R"(,
  {"name": "PlayerCam", "components": [{"$type": "Camera"}, {"$type": "PlayerCamera"}]},
  {"name": "Course", "components": [{"$type": "SoundSource", "clip": "pickup", "playOnAwake": false},
                                    {"$type": "CheckPointController", "pickAudioSource": "Course"}], "children": [)",
             Gate("CP1", 20, "Course/CP2", R"(, "isStartPoint": true)"), ",", Gate("CP2", 40, "Course/CP3"), ",",
             Gate("CP3", 60, "Course/Finish"), ",", Gate("Finish", 80, "Rigs/Rig", R"(, "isFinishPoint": true)"), R"(]},
  {"name": "Rigs", "children": [{"name": "Rig", "active": false, "components": [{"$type": "FinishCameraController",
      "CamerasList": ["Rigs/Rig/C1", "Rigs/Rig/C2"], "smoothFollow": "Rigs/Rig/F"}], "children": [
    {"name": "F", "components": [{"$type": "Camera"}, {"$type": "FollowCamera"}]},
    {"name": "C1", "position": [8, 2, 8], "active": false, "components": [{"$type": "Camera"}, {"$type": "SmoothLookAt"}]},
    {"name": "C2", "position": [-8, 4, 0], "active": false, "components": [{"$type": "Camera"}, {"$type": "SmoothLookAt"}]}]}]},
  {"name": "ArrowHolder", "children": [{"name": "Arrow", "components": [{"$type": "Helper", "DistanceToHide": 10}],
    "children": [{"name": "Mesh", "components": [{"$type": "MeshHolder", "mesh": "builtin/box"},
                                                 {"$type": "MeshRenderer"}]}]}]})");
}

// Holds plain pointers into the scene that Start boots. They are null or empty until a test calls
// Start, which therefore comes first in each test here.
class Course : public SessionTest {
 protected:
  // extraObjects has to be filled before Boot, which builds the scene from it.
  void Start() {
    extraObjects = CourseScene();
    Boot();
    course = CheckPointController::instance;
    ASSERT_NE(course, nullptr);
    Transform* c = SceneObject::Find("Course")->transform();
    // The order of the names fixes the index: gates[k] is the gate at z = 20 * (k + 1), which Into
    // relies on. They are looked up through Course because the later ones are inactive at this
    // point.
    for (const char* n : {"CP1", "CP2", "CP3", "Finish"}) gates.push_back(c->Find(n)->gameObject());
    // Kept as a pointer because the finish takes the rig out from under Rigs, after which this
    // path no longer leads to it.
    rig = SceneObject::Find("Rigs")->transform()->Find("Rig")->gameObject();
    playerCam = SceneObject::Find("PlayerCam");
    arrow = SceneObject::Find("ArrowHolder")->transform()->Find("Arrow")->gameObject();
  }
  // The car put into the volume of gate k (as if it drove in), for a few physics steps.
  void Into(int k) {
    // For k = 2 this gives z = 60, the middle of CP3, whose box covers z 59 to 61.
    car()->Teleport({0, 0.6f, 20.0f * static_cast<float>(k + 1)}, Quaternion::identity());
    world.Step(3, 0.02);
    // Parks the car at x = 30, well outside the gates, which end at x = 5. Left on the course it
    // could still be touching a volume when the next check is made.
    car()->Teleport({30, 0.6f, 0}, Quaternion::identity());
    world.Step(2, 0.02);
  }
  // Goes through the gate's own transform, so it also works for a gate that is switched off.
  Transform* target(int k) { return gates[static_cast<size_t>(k)]->transform()->Find("T"); }
  CheckPointController* course = nullptr;
  std::vector<SceneObject*> gates;
  SceneObject *rig = nullptr, *playerCam = nullptr, *arrow = nullptr;
};

// Follows the two markers that move along the chain. The arrow's target is the gate to drive to
// next, while the reset point is the last gate passed, so after a pass the reset point trails by
// one.
TEST_F(Course, OnlyTheStartShowsAtFirstAndTheChainIsDrivenInOrder) {
  Start();
  EXPECT_TRUE(gates[0]->activeSelf());
  for (int k = 1; k < 4; ++k) EXPECT_FALSE(gates[static_cast<size_t>(k)]->activeSelf()) << k;
  EXPECT_EQ(course->totalCheckPoints, 4);
  EXPECT_EQ(course->targetCheckPoint.get(), target(0)->gameObject());
  // Nothing has been passed yet, but the reset point is already the first gate's target, so a
  // reset has somewhere to go from the start.
  EXPECT_EQ(levels()->LastResetPoint.get(), target(0));
  // Out of order: a checkpoint not shown yet is not there to drive through.
  Into(2);
  EXPECT_EQ(course->checkPointsPassed, 0);
  EXPECT_FALSE(gates[2]->activeSelf());
  // Stops at k = 2 because the body looks at gate k + 1, and index 3, the finish, is the last.
  // That leaves three of four gates passed, hence no win below.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    Into(k);
    EXPECT_EQ(course->checkPointsPassed, k + 1);
    EXPECT_FALSE(gates[static_cast<size_t>(k)]->activeSelf()) << "it counts once and goes";
    EXPECT_TRUE(gates[static_cast<size_t>(k + 1)]->activeSelf()) << "the next one shows";
    EXPECT_EQ(course->targetCheckPoint.get(), target(k + 1)->gameObject()) << "the arrow's target moves on";
    EXPECT_EQ(levels()->LastResetPoint.get(), target(k)) << "a reset comes back here";
  }
  EXPECT_FALSE(MConstants::isPlayerWin);
}

TEST_F(Course, TwoCollidersOfTheCarEnteringTogetherCountOnce) {
  Start();
  // Guards the premise: with a single collider on the body the count would be 1 whatever the
  // checkpoint did about repeated entries.
  ASSERT_GE(car()->transform()->Find("Body")->gameObject()->GetComponents<BoxCollider>().size(), 2u);
  Into(0);
  EXPECT_EQ(course->checkPointsPassed, 1);
  EXPECT_TRUE(gates[1]->activeSelf());
  EXPECT_FALSE(gates[2]->activeSelf());
}

TEST_F(Course, AResetPutsTheCarAtTheLastCheckpointTurnedToGoOn) {
  Start();
  Into(0);
  Into(1);
  // Far off the course and a quarter turn away from it, so neither the position nor the heading
  // checked below can be right by chance.
  car()->Teleport({-50, 0.6f, -50}, Quaternion::Euler(0, 90, 0));
  PlayerCarSpawner::instance->ResetCar();
  Transform* t = car()->transform();
  // The second gate's target lies at (0, 0.6, 40): the gate's centre is at y = 3 and T hangs 2.4
  // below it.
  EXPECT_LT(Vector3::Distance(t->position(), target(1)->position()), 0.01f);
  // The target faces back down the course; the reset turns the car about, along it.
  EXPECT_GT(t->forward().z, 0.999f);
}

TEST_F(Course, TheFinishWinsAndItsCamerasTakeTurnsAtTheCarInSlowMotion) {
  Start();
  for (int k = 0; k < 3; ++k) Into(k);
  // Into is not used here because it would take the car away after three steps, and the rig has to
  // be compared with where the car stood when it entered.
  car()->Teleport({0, 0.6f, 80}, Quaternion::identity());
  world.Step(1, 0.02);
  // Read one step after the teleport, near the moment the trigger fires. The car may roll or
  // settle a little in the steps after it, which the 0.5 m tolerance below allows for.
  Vector3 at = car()->transform()->position();
  world.Step(2, 0.02);
  EXPECT_EQ(course->checkPointsPassed, 4);
  EXPECT_TRUE(MConstants::isPlayerWin);
  EXPECT_TRUE(MConstants::isGameOver) << "the clock stops";
  EXPECT_EQ(levels()->Target.get(), car()->transform());
  ASSERT_TRUE(rig->activeSelf());
  EXPECT_LT(Vector3::Distance(rig->transform()->position(), at), 0.5f) << "the rig at the car";
  EXPECT_EQ(rig->transform()->parent(), nullptr);
  EXPECT_FALSE(playerCam->activeSelf()) << "the finish cameras take over";
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  SceneObject* c1 = rig->transform()->Find("C1")->gameObject();
  SceneObject* c2 = rig->transform()->Find("C2")->gameObject();
  EXPECT_TRUE(c1->activeSelf());
  EXPECT_FALSE(c2->activeSelf());
  EXPECT_EQ(c1->GetComponent<SmoothLookAt>()->target.get(), car()->transform());
  // 100 steps of 0.02 s are 2 s, halved by the time scale of 0.5.
  world.Step(100, 0.02);  // 1 s of game time
  EXPECT_FALSE(c1->activeSelf());
  EXPECT_TRUE(c2->activeSelf());
  // Another 2 s of game time, about 3 s in all. The list has just two cameras, so there is no
  // third to hand over to.
  world.Step(200, 0.02);
  EXPECT_TRUE(c2->activeSelf()) << "the last stays";
  // 260 steps add 2.6 s at half speed, taking the total from about 3 s past the 5 s at which the
  // cameras end and the results come up.
  world.Step(260, 0.02);  // past 5 s of game time
  EXPECT_FALSE(c2->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(shown("Results"));
  EXPECT_TRUE(results()->WinUI->activeSelf());
}

// The damage must come before the last gate is entered: the level is then already lost when the
// finish is reached.
TEST_F(Course, AFinishReachedAfterTheLevelIsLostChangesNothing) {
  Start();
  for (int k = 0; k < 3; ++k) Into(k);
  hud()->doDamage(500);
  Into(3);
  EXPECT_FALSE(MConstants::isPlayerWin);
  EXPECT_FALSE(rig->activeSelf());
  // A gate that counts switches itself off, so one still showing means the pass was ignored.
  EXPECT_TRUE(gates[3]->activeSelf());
}

TEST_F(Course, TheGuideArrowHidesNearItsTargetShowsAgainFartherAwayAndKeepsItsHeading) {
  Start();
  MeshRenderer* mesh = arrow->GetComponentInChildren<MeshRenderer>();
  Transform* t = arrow->transform();
  // Gives the arrow a deliberately wrong, tilted rotation before each step, so the heading checks
  // can pass only if the arrow turned itself during that step.
  auto at = [&](Vector3 p) {
    t->SetPositionAndRotation(p, Quaternion::Euler(20, 30, 10));
    world.Step(1, 0.02);
  };
  Vector3 goal = target(0)->position();
  at(goal + Vector3(0, 0, -30));
  EXPECT_TRUE(mesh->enabled());
  EXPECT_GT(Vector3::Dot(t->forward(), (goal - t->position()).normalized()), 0.999f) << "pointing at it";
  // DistanceToHide is 10 in the scene: 6 m is inside it, while the 30 m before and the 25 m after
  // are outside.
  at(goal + Vector3(0, 0, -6));
  EXPECT_FALSE(mesh->enabled()) << "near: hidden";
  at(goal + Vector3(-25, 0, 0));
  EXPECT_TRUE(mesh->enabled()) << "farther away again: shown";
  EXPECT_GT(Vector3::Dot(t->forward(), (goal - t->position()).normalized()), 0.999f);
  // Near, it only keeps its heading: no tilt.
  at(goal + Vector3(0, 0, -6));
  // The 20 and 10 degree tilts set by `at` would leave up.y clearly below 1 if they were kept.
  EXPECT_NEAR(t->up().y, 1.0f, 1e-4f);
  // Once the level is over it goes.
  MConstants::isGameOver = true;
  world.Step(1, 0.02);
  EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(SessionTest, TheGuideArrowIsOffOutsideTheLevelsModeAndWithoutACourse) {
  // Set before Boot because the arrow is checked straight after it, with no step between.
  MConstants::CurrentGameMode = MConstants::GAME_MODES::FREE;
  extraObjects = CourseScene();
  Boot();
  SceneObject* arrow = SceneObject::Find("ArrowHolder")->transform()->Find("Arrow")->gameObject();
  EXPECT_FALSE(arrow->activeSelf()) << "free driving";
  MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
  extraObjects = R"(, {"name": "Arrow", "components": [{"$type": "Helper"}]})";
  Boot();
  world.Step(1, 0.02);
  // The scene does contain an object of this name, so a null result means the arrow took itself
  // out of play.
  EXPECT_EQ(SceneObject::Find("Arrow"), nullptr) << "no course";
}

TEST_F(SessionTest, AStoryCameraShowsTheCarFromWhereItEntered) {
  extraObjects = R"(,
    {"name": "Story", "active": false, "components": [{"$type": "SelfDeactivator", "timeToDecative": 3}],
     "children": [{"name": "Cam", "position": [5, 2, 10], "components": [{"$type": "Camera"}, {"$type": "SmoothLookAt"}]}]},
    {"name": "StoryTrigger", "layer": "Trigger", "position": [0, 2, 30], "components": [
      {"$type": "BoxCollider", "isTrigger": true, "size": [10, 4, 2]}, {"$type": "CameraTrigger", "StoryCamera": "Story"}]})";
  Boot();
  // Turned by 90 degrees because Story itself faces +z: an unturned car would match it even if the
  // rotation were never copied.
  car()->Teleport({0, 0.6f, 30}, Quaternion::Euler(0, 90, 0));
  world.Step(2, 0.02);
  SceneObject* story = SceneObject::Find("Story");
  ASSERT_NE(story, nullptr) << "switched on";
  EXPECT_LT(Vector3::Distance(story->transform()->position(), car()->transform()->position()), 0.5f);
  EXPECT_GT(Vector3::Dot(story->transform()->forward(), car()->transform()->forward()), 0.999f) << "turned as the car";
  EXPECT_EQ(story->transform()->parent(), nullptr);
  EXPECT_EQ(levels()->Target.get(), car()->transform());
  EXPECT_EQ(story->transform()->Find("Cam")->gameObject()->GetComponent<SmoothLookAt>()->target.get(), car()->transform());
  EXPECT_TRUE(world.log().Contains("temp  PlayerCar1(Clone)"));
  // Just past the 3 s of timeToDecative. The pointer found earlier is used afterwards, since the
  // object is off by then.
  Seconds(3.2);
  EXPECT_FALSE(story->activeSelf()) << "it switches itself off";
}

TEST_F(SessionTest, AlternatingObstaclesTakeTurnsEveryTenSecondsHoweverOftenTheyAreEnabled) {
  extraObjects = R"(, {"name": "Hurdles", "components": [{"$type": "SemiHurdleController", "List1": ["Hurdles/A"],
      "List2": ["Hurdles/B"]}], "children": [{"name": "A"}, {"name": "B"}]})";
  Boot();
  SceneObject* holder = SceneObject::Find("Hurdles");
  SceneObject* a = holder->transform()->Find("A")->gameObject();
  SceneObject* b = holder->transform()->Find("B")->gameObject();
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  // Off and on again: still one swap every 10 s.
  holder->SetActive(false);
  holder->SetActive(true);
  // Reads the state instead of assuming it, as switching the holder off and on may itself have
  // changed whose turn it is.
  bool first = a->activeSelf();
  Seconds(9.9);
  EXPECT_EQ(a->activeSelf(), first);
  // 10.1 s after the re-enable, so exactly one swap is due. If the timer of the first enable were
  // running as well, a second swap would undo the first and `a` would read as before.
  Seconds(0.2);
  EXPECT_EQ(a->activeSelf(), !first);
  EXPECT_EQ(b->activeSelf(), first);
  // 20.1 s in: the second swap brings the first state back.
  Seconds(10);
  EXPECT_EQ(a->activeSelf(), first);
}

// Position and rotation come from different objects. Here is unturned and Proto faces +x, so
// forward.x near 1 shows that the copy took its rotation from Proto.
TEST_F(SessionTest, TheCheckpointMakerPutsACopyOfItsCloneAtItsPointUnderItsParent) {
  extraObjects = R"(, {"name": "Maker", "components": [{"$type": "CreateCheckPoint", "parent": "Chain", "clone": "Proto",
      "transformPos": "Here"}]}, {"name": "Chain"}, {"name": "Proto", "rotation": [0, 90, 0]},
    {"name": "Here", "position": [4, 0, 12]})";
  Boot();
  SceneObject* copy = SceneObject::Find("Maker")->GetComponent<CreateCheckPoint>()->createObject();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->parent(), SceneObject::Find("Chain")->transform());
  EXPECT_LT(Vector3::Distance(copy->transform()->position(), Vector3(4, 0, 12)), 1e-4f);
  EXPECT_GT(copy->transform()->forward().x, 0.999f) << "turned as its clone";
}

TEST_F(SessionTest, CourseDataThatCannotBePlayedFailsTheLoadNamingTheObject) {
  // An empty `next` leaves the nextPoint key out altogether, which makes the checkpoint the end of
  // its chain.
  auto cp = [](const char* name, const char* next, const char* flags) {
    std::string link = next[0] ? Str(R"(, "nextPoint": "C/)", next, "\"") : "";
    return Str(R"({"name": ")", name, R"(", "components": [{"$type": "CheckPoint", "target": "C/)", name, "\"", link,
               flags, "}]}");
  };
  // The children list is left open on purpose; each case that uses it adds its checkpoints and
  // closes it with "]}".
  const std::string course = R"({"name": "C", "components": [{"$type": "CheckPointController"}], "children": [)";
  struct Case {
    std::string objects;
    const char* object;  // the object the message names
    const char* why;
  };
  // In the first case A starts and leads to B, which has no next point and is no finish; the
  // message blames the start, C/A, and quotes C/B as the end. With no start at all there is no
  // checkpoint to blame, so the controller's object C is named. The no-target case is written by
  // hand because cp puts a target in every checkpoint.
  const Case cases[] = {
      {course + cp("A", "B", R"(, "isStartPoint": true)") + "," + cp("B", "", "") + "]}", "C/A",
       "ends at 'C/B' without a finish"},
      {course + cp("A", "B", R"(, "isStartPoint": true)") + "," + cp("B", "A", "") + "]}", "C/A", "loops back to 'C/A'"},
      {course + cp("A", "B", "") + "," + cp("B", "", R"(, "isFinishPoint": true)") + "]}", "C", "no start checkpoint"},
      {course + R"({"name": "A", "components": [{"$type": "CheckPoint", "isStartPoint": true, "isFinishPoint": true}]}]})",
       "C/A", "no target"},
      {R"({"name": "R", "components": [{"$type": "RampController", "currentTrick": "FLIP"}]})", "R", "no camera"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string err;
    EXPECT_FALSE(world.engine().LoadSceneFromJson(R"({"objects": [)" + c.objects + "]}", "Broken", &err));
    // The closing quote matters: it keeps 'C' from being satisfied by a message about 'C/A'.
    EXPECT_NE(err.find(Str("object '", c.object, "'")), std::string::npos) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace wv::test
