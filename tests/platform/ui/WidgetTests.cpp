/*
 * Drives the slider, drop-down, toggle and input field with simulated pointer and keyboard input
 * and checks how they respond. The scenes are JSON text joined from helpers, each with a probe
 * object whose recorded calls show which events fired, with what value and in what order. Values
 * change while input is handled, but fill, caption, check mark and hint are brought up to date by
 * a layout, so the tests call UiSystem's Layout before they read those.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "input/Input.h"
#include "ui/Dropdown.h"
#include "ui/InputField.h"
#include "ui/RectLayout.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "ui/UiDriver.h"
#include "ui/UiSystem.h"

namespace wv::test {
namespace {

using Calls = std::vector<std::string>;

// With anchors and pivot at 0, x and y are the offset from the parent's corner and w and h the
// size: At(100, 300, 400, 20) covers x 100..500 and y 300..320.
std::string At(float x, float y, float w, float h) {
  return R"({"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
         std::to_string(x) + "," + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + "," +
         std::to_string(h) + "]}";
}
// Anchored to opposite corners with no extra size, so it fills its parent.
const char* kStretch = R"({"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";

class WidgetTest : public UiTest {};

// A slider over x 100..500 at y 300..320, 0..10.
std::string SliderScene(const std::string& extra = "") {
  // The extra text lands inside the Slider component after its last field, so it must begin with a
  // comma.
  return R"({"objects": [)" +
         CanvasWith(R"({"name": "Slider", "components": [)" + At(100, 300, 400, 20) + R"(, {"$type": "Image"},
             {"$type": "Slider", "minValue": 0, "maxValue": 10, "value": 2, "fillRect": "Canvas/Slider/FillArea/Fill",
              "handleRect": "Canvas/Slider/HandleArea/Handle",
              "onValueChanged": [{"target": "Probe", "method": "Amount"}])" + extra + R"(}],
           "children": [
             {"name": "FillArea", "components": [)" + kStretch + R"(], "children": [
               {"name": "Fill", "components": [)" + kStretch + R"(, {"$type": "Image"}]}]},
             {"name": "HandleArea", "components": [)" + kStretch + R"(], "children": [
               {"name": "Handle", "components": [{"$type": "RectLayout", "sizeDelta": [20, 0]}, {"$type": "Image"}]}]}]})") +
         "," + kProbeObject + "]}";
}

TEST_F(WidgetTest, SliderFollowsThePointerAndReportsChanges) {
  Load(SliderScene());
  auto* slider = Get<Slider>("Canvas/Slider");
  auto* fill = Get<RectLayout>("Canvas/Slider/FillArea/Fill");
  auto* handle = Get<RectLayout>("Canvas/Slider/HandleArea/Handle");
  EXPECT_NEAR(fill->screenRect().width, 80, 1e-3);  // value 2 of 10
  // The slider starts at x 100 and is 400 wide: 100 + 0.2 * 400 = 180.
  EXPECT_NEAR(handle->screenRect().center().x, 180, 1e-3);

  // Press at a quarter, drag past the end and on, release.
  UiDriver::Drag({200, 310}, {700, 310}, 4);
  // The drag ends 200 past the slider's right end, and the value stops at maxValue.
  EXPECT_FLOAT_EQ(slider->value, 10);
  // An ASSERT, because front() and back() below need a list that is not empty.
  ASSERT_GE(Probe()->calls.size(), 2u);
  // The press alone already sets the value: (200 - 100) / 400 * 10 = 2.5.
  EXPECT_EQ(Probe()->calls.front(), "Amount 2.5");
  EXPECT_EQ(Probe()->calls.back(), "Amount 10");
  // Once at the end, further drag steps change nothing and raise nothing.
  EXPECT_EQ(std::count(Probe()->calls.begin(), Probe()->calls.end(), "Amount 10"), 1);
  UiSystem::Get()->Layout();
  EXPECT_NEAR(fill->screenRect().width, 400, 1e-3);
  EXPECT_NEAR(handle->screenRect().center().x, 500, 1e-3);

  Probe()->calls.clear();
  // Of these changes only the first SetValue(5) is reported. The second finds the value unchanged,
  // SetValueQuietly raises no event, and neither does the direct write that the layout clamps.
  slider->SetValue(5);
  slider->SetValue(5);
  slider->SetValueQuietly(7);
  slider->value = 50;  // out of range: clamped at the next layout, silently
  UiSystem::Get()->Layout();
  EXPECT_FLOAT_EQ(slider->value, 10);
  EXPECT_EQ(Probe()->calls, Calls{"Amount 5"});
}

TEST_F(WidgetTest, SliderWithWholeNumbersAndAConstantBinding) {
  Load(SliderScene(R"(, "wholeNumbers": true)"));
  // Added after the scene's own Amount binding, and bindings run in list order, so the probe sees
  // Amount first.
  Get<Slider>("Canvas/Slider")->onValueChanged.bindings.push_back(
      EventBinding{SceneObject::Find("Probe"), "", "Number", Value(7)});
  // (204 - 100) / 400 * 10 = 2.6, which wholeNumbers rounds to 3.
  UiDriver::ClickAt({204, 310});  // 2.6
  EXPECT_FLOAT_EQ(Get<Slider>("Canvas/Slider")->value, 3);
  // The constant wins over the event's value.
  EXPECT_EQ(Probe()->calls, (Calls{"Amount 3", "Number 7"}));
}

// A drop-down at x 100..400, y 100..140 with a button below its list area.
std::string DropdownScene(float y = 100) {
  // At the default y the open list covers y 140..260 and Under covers 150..350, so they overlap,
  // and Under's button would record "Clicked" if a press went through the list.
  return R"({"objects": [)" +
         CanvasWith(R"({"name": "Under", "components": [)" + At(100, 150, 300, 200) + R"(, {"$type": "Image"},
               {"$type": "Button", "onClick": [{"target": "Probe", "method": "Clicked"}]}]},
             {"name": "Pick", "components": [)" + At(100, y, 300, 40) + R"(, {"$type": "Image"},
               {"$type": "Dropdown", "captionText": "Canvas/Pick/Label", "itemHeight": 40, "maxListHeight": 200,
                "options": [{"text": "Red"}, {"text": "Green"}, {"text": "Blue"}],
                "onValueChanged": [{"target": "Probe", "method": "Number"}]}],
              "children": [{"name": "Label", "components": [{"$type": "Text", "fontSize": 18}]}]})") +
         "," + kProbeObject + "]}";
}

TEST_F(WidgetTest, DropdownOpensChoosesAndCloses) {
  Load(DropdownScene());
  auto* dd = Get<Dropdown>("Canvas/Pick");
  auto* label = Get<Text>("Canvas/Pick/Label");
  // Label has no text in the scene; "Red" is option 0, written there through captionText.
  EXPECT_EQ(label->text, "Red");
  std::string err;
  ASSERT_TRUE(UiDriver::Click("Canvas/Pick", &err)) << err;
  ASSERT_TRUE(dd->isExpanded());
  // 3 rows * 40 = 120, which is within maxListHeight.
  EXPECT_EQ(dd->listRect(), (Rect{100, 140, 300, 120}));  // three rows below it
  UiDriver::ClickAt(dd->RowRect(2).center());
  EXPECT_FALSE(dd->isExpanded());
  EXPECT_EQ(dd->value, 2);
  // The event carries the option's index, not its text.
  EXPECT_EQ(Probe()->calls, Calls{"Number 2"});
  UiSystem::Get()->Layout();
  EXPECT_EQ(label->text, "Blue");

  // Open, then press elsewhere: it closes, the press goes no further, nothing is chosen.
  Probe()->calls.clear();
  UiDriver::Click("Canvas/Pick");
  ASSERT_TRUE(dd->isExpanded());
  UiDriver::ClickAt({390, 300});  // on Under, outside the list
  EXPECT_FALSE(dd->isExpanded());
  EXPECT_TRUE(Probe()->calls.empty());
  // Choosing the shown option again raises nothing.
  UiDriver::Click("Canvas/Pick");
  UiDriver::ClickAt(dd->RowRect(2).center());
  EXPECT_TRUE(Probe()->calls.empty());
  // Closed, the button below works again.
  UiDriver::ClickAt({390, 300});
  EXPECT_EQ(Probe()->calls, Calls{"Clicked"});
}

TEST_F(WidgetTest, LongDropdownListsScrollAndOpenUpwardsAtTheBottom) {
  Load(DropdownScene(650));
  auto* dd = Get<Dropdown>("Canvas/Pick");
  dd->ClearOptions();
  for (int i = 0; i < 30; ++i) dd->AddOption("Country " + std::to_string(i));
  // Set quietly, so that the probe's list is still empty for the check after the drag.
  dd->SetValueQuietly(0);
  UiDriver::Click("Canvas/Pick");
  ASSERT_TRUE(dd->isExpanded());
  // maxListHeight 200 / itemHeight 40 = 5 rows.
  EXPECT_EQ(dd->visibleRows(), 5);
  // Opened downwards, the list would end at 690 + 200 = 890, past the screen height of 720, so it
  // starts at 650 - 200 = 450 instead.
  EXPECT_EQ(dd->listRect(), (Rect{100, 450, 300, 200}));  // no room below 690: above the drop-down
  EXPECT_EQ(dd->firstVisibleRow(), 0);
  UiDriver::Scroll(dd->listRect().center(), -1);  // wheel down
  EXPECT_EQ(dd->firstVisibleRow(), 1);
  // Dragging up two rows scrolls two rows and chooses nothing.
  Vector2 c = dd->listRect().center();
  // 85 is two whole rows of 40 and a bit, which takes the first row from 1 to 3. The release at
  // the end of a drag must not count as a click on the row under it.
  UiDriver::Drag(c, {c.x, c.y - 85}, 3);
  EXPECT_EQ(dd->firstVisibleRow(), 3);
  EXPECT_TRUE(dd->isExpanded());
  EXPECT_TRUE(Probe()->calls.empty());
  // Rows 3 to 7 are showing now, so row 7 is the last one that can be clicked.
  UiDriver::ClickAt(dd->RowRect(7).center());
  EXPECT_EQ(dd->value, 7);
  EXPECT_EQ(Probe()->calls, Calls{"Number 7"});
  // 30 options less 5 visible rows makes 25 the highest first row, however many more steps follow.
  for (int i = 0; i < 50; ++i) dd->ScrollRows(1);
  EXPECT_EQ(dd->firstVisibleRow(), 25);  // the last rows, no further
}

TEST_F(WidgetTest, ToggleFlipsAndShowsItsCheckMarkOnlyWhenOn) {
  Load(R"({"objects": [)" +
       CanvasWith(R"({"name": "Sound", "components": [)" + At(0, 0, 50, 50) + R"(, {"$type": "Image"},
           {"$type": "Toggle", "graphic": "Canvas/Sound/Check", "onValueChanged": [{"target": "Probe", "method": "Flag"}]}],
         "children": [{"name": "Check", "components": [{"$type": "Image", "raycastTarget": false}]}]})") +
       "," + kProbeObject + "]}");
  auto* toggle = Get<Toggle>("Canvas/Sound");
  auto* check = Get<Image>("Canvas/Sound/Check");
  // The scene does not set isOn, and the toggle starts on.
  EXPECT_FLOAT_EQ(check->tint().a, 1);
  UiDriver::Click("Canvas/Sound");
  EXPECT_FALSE(toggle->isOn);
  UiSystem::Get()->Layout();
  EXPECT_FLOAT_EQ(check->tint().a, 0);
  // The quiet call turns the toggle on without an event, and SetIsOn(true) then has nothing to
  // change. Only the two clicks reach the probe, and both switch it off.
  toggle->SetIsOnQuietly(true);
  toggle->SetIsOn(true);
  UiDriver::Click("Canvas/Sound");
  EXPECT_EQ(Probe()->calls, (Calls{"Flag off", "Flag off"}));
}

std::string InputScene(const std::string& fields) {
  // The given fields go at the end of the InputField component and must begin with a comma.
  // Elsewhere is there to be pressed when a test needs to leave the field.
  return R"({"objects": [)" +
         CanvasWith(R"({"name": "Name", "components": [)" + At(100, 100, 300, 40) + R"(, {"$type": "Image"},
             {"$type": "InputField", "textComponent": "Canvas/Name/Text", "placeholder": "Canvas/Name/Hint",
              "onEndEdit": [{"target": "Probe", "method": "Words"}])" + fields + R"(}],
           "children": [{"name": "Text", "components": [{"$type": "Text"}]},
                        {"name": "Hint", "components": [{"$type": "Text", "text": "Your name"}]}]},
           {"name": "Elsewhere", "components": [)" + At(600, 600, 50, 50) + R"(, {"$type": "Image"}]})") +
         "," + kProbeObject + "]}";
}

TEST_F(WidgetTest, InputFieldTakesTypingUpToItsLimitAndEndsTheEdit) {
  Load(InputScene(R"(, "characterLimit": 5)"));
  auto* field = Get<InputField>("Canvas/Name");
  auto* hint = Get<Text>("Canvas/Name/Hint");
  Input::InjectText("ignored while not focused");
  // Injected input is handled during a step, so one has to run before the text is checked.
  world.Step();
  EXPECT_EQ(field->text, "");
  UiDriver::Click("Canvas/Name");
  ASSERT_TRUE(field->isFocused());
  UiDriver::Type("h\xC3\xA9llo w\xC3\xB6rld");  // "héllo wörld": five characters fit
  // The limit counts characters, not bytes: these five take six bytes in UTF-8.
  EXPECT_EQ(field->text, "h\xC3\xA9llo");
  UiSystem::Get()->Layout();
  EXPECT_EQ(Get<Text>("Canvas/Name/Text")->text, "h\xC3\xA9llo");
  EXPECT_FALSE(hint->enabled());
  Input::InjectKey(KeyCode::Backspace, true);
  world.Step();
  // The key is down for a single step, which removes one character, the final o.
  Input::InjectKey(KeyCode::Backspace, false);
  EXPECT_EQ(field->text, "h\xC3\xA9ll");
  UiDriver::Type("\x01", true);  // control characters are not text; Return ends the edit
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(Probe()->calls, Calls{"Words h\xC3\xA9ll"});

  // A press anywhere else ends the edit too.
  UiDriver::Click("Canvas/Name");
  // The field still holds four characters, so "!" fits within the limit of 5 and "?" does not.
  UiDriver::Type("!?");
  UiDriver::ClickAt({620, 620});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(Probe()->calls.back(), "Words h\xC3\xA9ll!");
  // With the text empty again, the next layout brings the hint back.
  field->SetText("");
  UiSystem::Get()->Layout();
  EXPECT_TRUE(hint->enabled());
}

TEST_F(WidgetTest, InputFieldContentTypesFilterWhatIsTyped) {
  struct Case {
    const char* type;
    const char* typed;
    const char* expected;
  };
  // The integer case loses the letter and the second minus, the decimal case its second point and
  // the letter, and the alphanumeric case the space, underscore and exclamation mark. Standard
  // keeps everything, markup included.
  const Case cases[] = {
      {"IntegerNumber", "-12a-3", "-123"},
      {"DecimalNumber", "1.5.2x", "1.52"},
      {"Alphanumeric", "ab c_9!", "abc9"},
      {"Standard", "<color=red>x", "<color=red>x"},
  };
  for (const Case& c : cases) {
    // Loading the scene again for each case gives it an empty field that has to be clicked before
    // it takes text.
    Load(InputScene(std::string(R"(, "contentType": ")") + c.type + "\""));
    UiDriver::Click("Canvas/Name");
    UiDriver::Type(c.typed);
    EXPECT_EQ(Get<InputField>("Canvas/Name")->text, c.expected) << c.type;
  }
  // Typed markup shows as typed.
  UiSystem::Get()->Layout();
  // The last case left "<color=red>x" in the field; with richText off, the tag is shown as
  // characters and not applied as a colour.
  EXPECT_FALSE(Get<Text>("Canvas/Name/Text")->richText);
}

}  // namespace
}  // namespace wv::test
