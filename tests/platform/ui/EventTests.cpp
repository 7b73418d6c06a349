/*
 * Drives buttons through injected mouse and touch input and checks which widget reacts and which
 * bound calls follow. A test loads a scene from JSON text, injects input or lets UiDriver click,
 * then reads the calls recorded by the probe object that the buttons' onClick bindings target.
 * Injected input is taken up by world.Step(), so press, move and release are spread over steps
 * wherever the state in between matters. Recorded calls pile up within a scene, so tests clear
 * them or load again before a new expectation.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "input/Input.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/RectLayout.h"
#include "ui/UiDriver.h"
#include "ui/UiSystem.h"

namespace wv::test {
namespace {

using Calls = std::vector<std::string>;

// Two overlapping buttons: Lower spans x 100..300, Upper (drawn later, so on
// top) x 200..400, both y 100..200. A full-screen blocker waits, inactive,
// above them.
std::string Box(const char* name, float x, const std::string& extra) {
  // extra goes inside the components array right after the Image, so it must be empty or start
  // with a comma and hold complete component objects. With anchors and pivot all 0, x and the
  // fixed 100 are the offset of the box's top-left corner.
  return std::string(R"({"name": ")") + name + R"(", "components": [
      {"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [)" + std::to_string(x) + R"(, 100], "sizeDelta": [200, 100]},
      {"$type": "Image"})" + extra + "]}";
}

// Upper follows Lower among the canvas's children, which is what puts it on top. Probe comes after
// the canvas although the bindings name it, so targets have to resolve across the whole scene, not
// just what was read before them.
const std::string kButtons = R"({"objects": [)" +
    CanvasWith(Box("Lower", 100, R"(, {"$type": "Button", "onClick": [{"target": "Probe", "method": "Number", "arg": 1}]})") +
               "," +
               Box("Upper", 200, R"(, {"$type": "Button", "onClick": [{"target": "Probe", "method": "Number", "arg": 2}]},
                                      {"$type": "CanvasGroup"})") +
               R"(, {"name": "Blocker", "active": false, "components": [{"$type": "Image", "color": [0, 0, 0, 0.5]}]})") +
    "," + kProbeObject + "]}";

class EventTest : public UiTest {};

TEST_F(EventTest, APressGoesToTheTopmostRaycastTargetAndItsWidget) {
  struct Case {
    const char* what;
    // Runs after the scene is loaded, so each lambda looks its object up at that moment; a pointer
    // taken while the table is built would belong to an earlier scene.
    std::function<void()> change;
    Calls expected;
  };
  const Vector2 overlap{250, 150};
  const std::vector<Case> cases = {
      {"topmost button wins", [] {}, {"Number 2"}},
      {"a non-interactable button swallows the press", [this] { Get<Button>("Canvas/Upper")->interactable = false; },
       {}},
      {"a disabled button's image still covers", [this] { Get<Button>("Canvas/Upper")->SetEnabled(false); }, {}},
      {"a group that does not block lets it through",
       [this] { Get<CanvasGroup>("Canvas/Upper")->blocksRaycasts = false; }, {"Number 1"}},
      {"a non-interactable group disables its buttons",
       [this] { Get<CanvasGroup>("Canvas/Upper")->interactable = false; }, {}},
      {"an image that is no raycast target is clicked through",
       [this] { Get<Image>("Canvas/Upper")->raycastTarget = false; }, {"Number 1"}},
      {"an inactive button is not there", [] { SceneObject::Find("Canvas/Upper")->SetActive(false); }, {"Number 1"}},
      {"a blocking panel above swallows it",
       [] {
         // Blocker starts inactive, so the walk has to include inactive objects. If none had that
         // name, b would stay null and the call on it would crash.
         SceneObject* b = nullptr;
         Engine::Get().ForEachObject([&](SceneObject* o) { if (o->name() == "Blocker") b = o; }, true);
         b->SetActive(true);
       },
       {}},
  };
  for (const Case& c : cases) {
    Load(kButtons);
    c.change();
    UiDriver::ClickAt(overlap);
    EXPECT_EQ(Probe()->calls, c.expected) << c.what;
  }
  Load(kButtons);
  UiDriver::ClickAt({150, 150});  // only Lower is there
  EXPECT_EQ(Probe()->calls, Calls{"Number 1"});
}

TEST_F(EventTest, AClickIsAPressAndAReleaseOnTheSameWidget) {
  Load(kButtons);
  auto* upper = Get<Button>("Canvas/Upper");
  // Press on Upper, release on Lower: no click anywhere.
  Input::InjectMouseMove({350, 150});
  Input::InjectMouseButton(0, true);
  world.Step();
  EXPECT_TRUE(upper->isPressed());
  EXPECT_EQ(upper->state(), SelectionState::Pressed);
  Input::InjectMouseMove({150, 150});
  world.Step();
  EXPECT_EQ(upper->state(), SelectionState::Normal);  // pressed but the pointer left it
  Input::InjectMouseButton(0, false);
  world.Step();
  EXPECT_TRUE(Probe()->calls.empty());
  EXPECT_FALSE(upper->isPressed());

  // Leaving and coming back before the release still clicks.
  Input::InjectMouseMove({350, 150});
  Input::InjectMouseButton(0, true);
  world.Step();
  Input::InjectMouseMove({150, 150});
  world.Step();
  // The pointer comes back to a different point than it pressed, (340, 160) instead of (350, 150):
  // it only has to be inside Upper again.
  Input::InjectMouseMove({340, 160});
  world.Step();
  Input::InjectMouseButton(0, false);
  world.Step();
  EXPECT_EQ(Probe()->calls, Calls{"Number 2"});
}

TEST_F(EventTest, TouchesArePointersOfTheirOwn) {
  Load(kButtons);
  UiDriver::TapAt({350, 150});
  EXPECT_EQ(Probe()->calls, Calls{"Number 2"});
  // Two fingers on two buttons at once; one lifts on its button, the other is cancelled.
  Probe()->calls.clear();
  Input::InjectTouch(1, {120, 150}, TouchPhase::Began);
  Input::InjectTouch(2, {350, 150}, TouchPhase::Began);
  world.Step();
  // Finger 1 lifts one unit from where it went down, still on Lower, and clicks. Finger 2 does not
  // move at all, so only its Canceled phase keeps Upper from clicking.
  Input::InjectTouch(1, {121, 150}, TouchPhase::Ended);
  Input::InjectTouch(2, {350, 150}, TouchPhase::Canceled);
  world.Step();
  EXPECT_EQ(Probe()->calls, Calls{"Number 1"});
  // A tap that begins and ends within one frame still clicks.
  Probe()->calls.clear();
  Input::InjectTouch(3, {350, 150}, TouchPhase::Began);
  // Both phases are queued before a single Step and have to be handled in order; keeping only the
  // latest phase of a touch would lose the press.
  Input::InjectTouch(3, {350, 150}, TouchPhase::Ended);
  world.Step();
  EXPECT_EQ(Probe()->calls, Calls{"Number 2"});
}

// A target is found by path or, with a leading @, by id. The argument is converted to what the
// method takes: "Canvas/Go" reaches Pick as the object, whose name Go is recorded, while "three"
// is no number and makes that call fail.
TEST_F(EventTest, BindingsCallMethodsByNameWithConstantsObjectsOrNothing) {
  Load(R"({"objects": [)" + CanvasWith(Box("Go", 100, R"(, {"$type": "Button", "onClick": [
        {"target": "Probe", "method": "Clicked"},
        {"target": "Probe", "method": "Nope"},
        {"target": "Probe", "component": "Image", "method": "Clicked"},
        {"target": "Probe", "component": "UiProbe", "method": "Words", "arg": "hello"},
        {"target": "@probe", "method": "Pick", "arg": "Canvas/Go"},
        {"target": "Probe", "method": "Number", "arg": "three"}]})")) +
       R"(, {"name": "Probe", "id": "probe", "components": [{"$type": "UiProbe"}]}]})");
  std::string err;
  ASSERT_TRUE(UiDriver::Click("Canvas/Go", &err)) << err;
  // A binding that cannot be called says why; the others still run.
  EXPECT_EQ(Probe()->calls, (Calls{"Clicked", "Words hello", "Pick Go"}));
  EXPECT_TRUE(world.log().Contains("UI event: no method 'Nope' without arguments on 'Probe'"));
  // Naming a component limits the search to it: UiProbe on the same object has Clicked, yet the
  // binding to Image finds nothing.
  EXPECT_TRUE(world.log().Contains("UI event: no method 'Clicked' without arguments on 'Probe' (Image)"));
  EXPECT_TRUE(world.log().Contains("UiProbe.Number on 'Probe': bad argument"));

  // A target that is gone is skipped with a warning.
  Probe()->calls.clear();
  DestroyImmediate(SceneObject::Find("Probe"));
  world.log().Clear();
  UiDriver::Click("Canvas/Go");
  EXPECT_TRUE(world.log().Contains("UI event: the target of 'Clicked' no longer exists"));
}

TEST_F(EventTest, ABadBindingFailsTheSceneLoadWithItsPlace) {
  std::string err;
  // A missing target fails the load at once, while an unknown method, as in the test above, is
  // only logged when the button is clicked.
  bool ok = world.engine().LoadSceneFromJson(
      R"({"objects": [)" + CanvasWith(Box("Go", 0, R"(, {"$type": "Button", "onClick": [{"target": "Nowhere", "method": "X"}]})")) +
          "]}",
      "Bad", &err);
  EXPECT_FALSE(ok);
  EXPECT_NE(err.find("Canvas/Go"), std::string::npos) << err;
  EXPECT_NE(err.find("onClick"), std::string::npos) << err;
  ok = world.engine().LoadSceneFromJson(
      R"({"objects": [)" + CanvasWith(Box("Go", 0, R"(, {"$type": "Button", "onClick": [{"target": "Canvas", "metod": "X"}]})")) +
          "]}",
      "Bad", &err);
  EXPECT_FALSE(ok);
  EXPECT_NE(err.find("metod"), std::string::npos) << err;
}

TEST_F(EventTest, CodeListenersRunAfterBindingsAndMayTearTheWidgetDown) {
  Load(R"({"objects": [)" + CanvasWith(Box("Go", 100, R"(, {"$type": "Button", "onClick": [
        {"target": "Probe", "method": "Clicked"}]})")) + "," + kProbeObject + "]}");
  auto* button = Get<Button>("Canvas/Go");
  std::vector<std::string> order;
  int first = button->onClick.AddListener([&] { order.push_back("first"); });
  button->onClick.AddListener([&] {
    order.push_back("second");
    // Destroys the button in the middle of its own event. The listener after this one must still
    // run, so the remaining calls may not depend on the button being alive. From here on the
    // button pointer dangles, so the test looks the object up by path instead.
    DestroyImmediate(SceneObject::Find("Canvas/Go"));  // the handler removes its own button
  });
  button->onClick.AddListener([&] { order.push_back("third"); });
  button->onClick.RemoveListener(first);
  UiDriver::Click("Canvas/Go");
  EXPECT_EQ(Probe()->calls, Calls{"Clicked"});
  EXPECT_EQ(order, (std::vector<std::string>{"second", "third"}));
  EXPECT_EQ(SceneObject::Find("Canvas/Go"), nullptr);
  world.Step(2);  // nothing is left pointing at it
}

TEST_F(EventTest, ClonedRowsCallTheirOwnCopies) {
  Load(R"({"objects": [)" + CanvasWith(R"({"name": "Row", "components": [
        {"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 50]},
        {"$type": "Image"}, {"$type": "Button", "onClick": [{"target": "Canvas/Row/Probe", "method": "Clicked"}]}],
      "children": [{"name": "Probe", "components": [{"$type": "UiProbe"}]}]})") + "]}");
  SceneObject* row = SceneObject::Find("Canvas/Row");
  // The binding's target lies inside the copied row, so the copy has to point to its own Probe
  // child and not keep the link to the original's.
  SceneObject* clone = SceneObject::Instantiate(row, row->transform()->parent());
  clone->SetName("Clone");
  clone->GetComponent<RectLayout>()->anchoredPosition = {0, 100};
  clone->GetComponent<Button>()->onClick.AddListener([] {});
  EXPECT_EQ(row->GetComponent<Button>()->onClick.listenerCount(), 0u);  // code listeners are not data
  UiDriver::Click("Canvas/Clone");
  EXPECT_EQ(Probe("Canvas/Clone/Probe")->calls, Calls{"Clicked"});
  EXPECT_TRUE(Probe("Canvas/Row/Probe")->calls.empty());
}

TEST_F(EventTest, TheDriverSaysWhatCoversAWidget) {
  Load(kButtons);
  std::string err;
  EXPECT_FALSE(UiDriver::Click("Canvas/Nothing", &err));
  EXPECT_NE(err.find("no active object"), std::string::npos);
  Get<RectLayout>("Canvas/Upper")->anchoredPosition = {100, 100};  // right over Lower
  // Both boxes now span x 100..300, so the centre of Lower, (200, 150), is under Upper. Click
  // still sends the press there and returns false because another widget receives it.
  EXPECT_FALSE(UiDriver::Click("Canvas/Lower", &err));
  EXPECT_EQ(err, "'Canvas/Lower' is covered: a press at its centre reaches Canvas/Upper");
  EXPECT_EQ(Probe()->calls, Calls{"Number 2"});  // the click happened, on what was on top
  EXPECT_EQ(UiDriver::DescribeAt({5, 5}), "");
}

}  // namespace
}  // namespace wv::test
