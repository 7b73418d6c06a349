// Interface effects: blinking texts and images, the driver animation that
// follows the steering buttons, depth-sorted panels and the pop-up tweens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "effects/BlinkImage.h"
#include "effects/BlinkText.h"
#include "effects/DepthUIScript.h"
#include "effects/ScaleTween.h"
#include "effects/ScreenSpaceCanvasScript.h"
#include "core/Animator.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "vehicle/DrivingButton.h"

namespace wv::test {
namespace {

class InterfaceEffectTest : public EffectsTest {};

TEST_F(InterfaceEffectTest, BlinkingShowsAndHidesEveryThreeTenthsOfASecond) {
  ASSERT_TRUE(LoadObjects(R"({"name": "Canvas", "components": [{"$type": "Canvas"}], "children": [
      {"name": "Label", "components": [{"$type": "Text", "text": "GO"}, {"$type": "BlinkText", "flashingText": "Canvas/Label"}]},
      {"name": "Glow", "components": [{"$type": "Image"}, {"$type": "BlinkImage", "flashingText": "Canvas/Glow"}]}]})"));
  Component* text = Get<Text>("Canvas/Label");
  Component* image = Get<Image>("Canvas/Glow");
  // Frames of 0.04 s: a 0.3 s wait ends in the eighth frame after it began,
  // so each spell lasts eight frames.
  std::string seen;
  for (int k = 0; k < 32; ++k) {
    seen += text->enabled() ? '1' : '0';
    EXPECT_EQ(text->enabled(), image->enabled()) << k;
    Frames(1, 0.04);
  }
  EXPECT_EQ(seen, "11111111000000001111111100000000");
  // Switched off and on again half way through an "on" spell: a fresh spell
  // of eight frames starts (a second routine left running would hide it
  // after four).
  Frames(4, 0.04);
  ASSERT_TRUE(text->enabled());
  auto* blink = Get<BlinkText>("Canvas/Label");
  blink->SetEnabled(false);
  blink->SetEnabled(true);
  std::string after;
  for (int k = 0; k < 17; ++k) {
    after += text->enabled() ? '1' : '0';
    Frames(1, 0.04);
  }
  EXPECT_EQ(after, "11111111000000001");
}

TEST_F(InterfaceEffectTest, DriverAnimationFollowsTheSteeringButtons) {
  // The driver's three animations, each reached from any other by its trigger;
  // "leftturn" and "rightturn" lean the head, "ideal" holds it upright.
  ASSERT_TRUE(LoadObjects(R"({"name": "OnScreenControls", "components": [{"$type": "OnScreenControls"}], "children": [
      {"name": "Left", "components": [{"$type": "DrivingButton", "kind": "Left"}]},
      {"name": "Right", "components": [{"$type": "DrivingButton", "kind": "Right"}]}]},
    {"name": "Driver", "components": [{"$type": "Animator", "states": [
        {"name": "ideal", "tracks": [{"path": "Head", "z": {"keys": [{"value": 0}]}}]},
        {"name": "leftturn", "tracks": [{"path": "Head", "z": {"keys": [{"value": 20}]}}]},
        {"name": "rightturn", "tracks": [{"path": "Head", "z": {"keys": [{"value": -20}]}}]}],
       "transitions": [{"trigger": "ideal", "to": "ideal"}, {"trigger": "leftturn", "to": "leftturn"},
                       {"trigger": "rightturn", "to": "rightturn"}]},
      {"$type": "LeftRightAnimation"}], "children": [{"name": "Head"}]})"));
  auto* left = Get<DrivingButton>("OnScreenControls/Left");
  auto* right = Get<DrivingButton>("OnScreenControls/Right");
  auto* anim = Get<Animator>("Driver");
  Transform* head = SceneObject::Find("Driver/Head")->transform();
  struct Case {
    float left, right;
    const char* state;
    float lean;
  } cases[] = {{1, 0, "leftturn", 20}, {0, 1, "rightturn", -20}, {1, 1, "leftturn", 20}, {0, 0, "ideal", 0},
               {0.2f, 0, "leftturn", 20}, {0, 0, "ideal", 0}};
  for (const Case& c : cases) {
    left->input = c.left;
    right->input = c.right;
    Frames(3);
    EXPECT_EQ(anim->currentState(), c.state) << c.left << " " << c.right;
    float z = head->localEulerAngles().z;
    if (z > 180) z -= 360;
    EXPECT_NEAR(z, c.lean, 1e-3f) << c.state;
  }
  // Held, an animation plays on: it is not started again every frame.
  left->input = 1;
  Frames(3);
  float t = anim->stateTime();
  Frames(5);
  EXPECT_GT(anim->stateTime(), t);
}

TEST_F(InterfaceEffectTest, PanelsSortByDepthAndADestroyedOneIsSkipped) {
  ASSERT_TRUE(LoadObjects(R"({"name": "Canvas", "components": [{"$type": "Canvas"}], "children": [
      {"name": "Panels", "components": [{"$type": "ScreenSpaceCanvasScript", "panels": ["Canvas/Panels/A"]}],
       "children": [
        {"name": "A", "components": [{"$type": "CanvasGroup"}, {"$type": "DepthUIScript", "depth": 30}]},
        {"name": "B", "components": [{"$type": "CanvasGroup"}, {"$type": "DepthUIScript", "depth": 10}]},
        {"name": "C", "components": [{"$type": "CanvasGroup"}, {"$type": "DepthUIScript", "depth": 20}]},
        {"name": "Plain"}]}]})"));
  auto* canvas = Get<ScreenSpaceCanvasScript>("Canvas/Panels");
  EXPECT_TRUE(canvas->panels.empty());  // emptied when it was created
  for (const char* n : {"A", "B", "C", "Plain"}) canvas->AddToCanvas(SceneObject::Find(std::string("Canvas/Panels/") + n));
  ASSERT_EQ(canvas->panels.size(), 3u);  // "Plain" has no depth
  Frames(1);
  auto order = [] {
    std::string s;
    for (Transform* t : SceneObject::Find("Canvas/Panels")->transform()->children()) s += t->gameObject()->name() + " ";
    return s;
  };
  EXPECT_EQ(order(), "B C A Plain ");
  // Destroyed in the middle of the list: the others keep sorting, the list drops it.
  Destroy(SceneObject::Find("Canvas/Panels/C"));
  Get<DepthUIScript>("Canvas/Panels/A")->depth = 5;
  Frames(1);
  Frames(1);
  EXPECT_EQ(order(), "A B Plain ");
  EXPECT_EQ(canvas->panels.size(), 2u);
  // Opacity through the panel's own canvas group; fully faded it hides.
  auto* b = Get<DepthUIScript>("Canvas/Panels/B");
  b->SetAlpha(0.4f);
  EXPECT_FLOAT_EQ(Get<CanvasGroup>("Canvas/Panels/B")->alpha, 0.4f);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  b->SetAlpha(0);
  EXPECT_FALSE(b->gameObject()->activeSelf());
}

// A ScaleTween scene with its callbacks recorded.
class ScaleTweenTest : public EffectsTest {
 protected:
  std::vector<std::string> events;
  ScaleTween* tween = nullptr;

  void Load(const std::string& fields) {
    ASSERT_TRUE(LoadObjects(R"({"name": "Popup", "components": [{"$type": "ScaleTween", )" + fields +
                            R"(, "onUpdate": [{"target": "Popup", "method": "OnUpdateValue"}]}]})"));
    tween = Get<ScaleTween>("Popup");
    tween->onStart.AddListener([this] { events.push_back("start"); });
    tween->onUpdate.AddListener([this](float v) { events.push_back("update " + std::to_string(v).substr(0, 4)); });
    tween->onComplete.AddListener([this] { events.push_back("complete"); });
  }
  float scale() const { return SceneObject::Find("Popup")->transform()->localScale().x; }
};

TEST_F(ScaleTweenTest, WaitsRunsAndCompletesOnTime) {
  Load(R"("autoPlay": true, "valueFrom": 0, "valueTo": 2, "waitTime": 0.5, "tweenTime": 1)");
  Frames(24, 0.02);  // 0.48 s
  EXPECT_TRUE(events.empty());
  Frames(1, 0.02);  // 0.50 s: the delay is over
  EXPECT_EQ(events, (std::vector<std::string>{"start", "update 0.00"}));
  Frames(25, 0.02);  // 1.0 s: half way, linear
  EXPECT_NEAR(scale(), 1.0f, 1e-3f);
  EXPECT_EQ(SceneObject::Find("Popup")->transform()->localScale(), Vector3(scale(), scale(), scale()));
  Frames(24, 0.02);
  EXPECT_NE(events.back(), "complete");
  Frames(1, 0.02);  // 1.5 s
  EXPECT_EQ(events.back(), "complete");
  EXPECT_EQ(events[events.size() - 2], "update 2.00");
  EXPECT_FLOAT_EQ(scale(), 2.0f);
  Frames(10);
  EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
  EXPECT_FALSE(tween->isPlaying());
}

TEST_F(ScaleTweenTest, GameTimeTweensWaitForTheClockAndRealTimeOnesDoNot) {
  struct Case {
    bool ignoreTimescale, completes;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    events.clear();
    Load(std::string(R"("autoPlay": true, "tweenTime": 0.5, "ignoreTimescale": )") +
         (c.ignoreTimescale ? "true" : "false"));
    Time::SetTimeScale(0.0001f);  // the start screen's near stop
    Frames(40, 0.02);
    EXPECT_EQ(!events.empty() && events.back() == "complete", c.completes) << c.ignoreTimescale;
    Time::SetTimeScale(1);
  }
}

TEST_F(ScaleTweenTest, LoopsAndPlayAgainRestart) {
  Load(R"("autoPlay": false, "valueFrom": 1, "valueTo": 2, "tweenTime": 0.2, "loopType": "PingPong")");
  Frames(5);
  EXPECT_TRUE(events.empty());  // not played yet
  tween->Play();
  Frames(1);  // starts
  Frames(10);  // 0.2 s in: at the top
  EXPECT_NEAR(scale(), 2.0f, 1e-3f);
  Frames(10);  // back down
  EXPECT_NEAR(scale(), 1.0f, 1e-3f);
  Frames(5);
  EXPECT_NEAR(scale(), 1.5f, 1e-3f);
  EXPECT_TRUE(tween->isPlaying());
  tween->Play();  // from the start again
  Frames(1);
  EXPECT_EQ(events[events.size() - 2], "start");
  EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 0);
  tween->Stop();
  size_t n = events.size();
  Frames(5);
  EXPECT_EQ(events.size(), n);
}

TEST_F(EffectsTest, ScaleSamplePopsInEachTimeItIsEnabled) {
  ASSERT_TRUE(LoadObjects(R"({"name": "Dialog", "scale": [2, 3, 1], "components": [{"$type": "ScaleSample"}]})"));
  Transform* t = SceneObject::Find("Dialog")->transform();
  Frames(1);
  EXPECT_LT(t->localScale().x, 0.01f);  // it starts from nothing
  Frames(25);
  EXPECT_NEAR(t->localScale().x, 1.0f, 0.05f);  // half its width half way (ease in and out)
  EXPECT_NEAR(t->localScale().y, 1.5f, 0.08f);
  Frames(30);
  EXPECT_EQ(t->localScale(), Vector3(2, 3, 1));
  SceneObject::Find("Dialog")->SetActive(false);
  t->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_LT(t->localScale().x, 0.05f);
  Frames(60);
  EXPECT_EQ(t->localScale(), Vector3(2, 3, 1));
}

}  // namespace
}  // namespace wv::test
