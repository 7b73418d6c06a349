/*
 * Plays user input against the running UI by injecting it and then stepping whole engine frames.
 * The path-based actions first lay the UI out and take the object's centre from the result, then
 * check what a press there would reach, then inject at that point. The point-based actions skip
 * the lookup and the check. Each action returns only after its frames have run, so handlers called
 * in those frames have finished.
 */
#include "ui/UiDriver.h"

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "input/Input.h"
#include "ui/Graphic.h"
#include "ui/RectLayout.h"
#include "ui/Selectable.h"
#include "ui/UiComponent.h"
#include "ui/UiSystem.h"

namespace wv {
namespace {

void Step(int frames = 1) { Engine::Get().RunFrames(frames, UiDriver::kFrame); }

// Returns false so that a caller can report and leave in one statement; a null error just drops
// the text.
bool Fail(std::string* error, std::string msg) {
  if (error) *error = std::move(msg);
  return false;
}

bool IsSelfOrBelow(const SceneObject* obj, const SceneObject* ancestor) {
  for (const Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

}  // namespace

// RectLayout is tried first, but the fallback gives the same centre, because the layout walk
// stamps one screen rect on the UI components it visits on an object. The fallback covers objects
// with no enabled RectLayout.
bool UiDriver::CenterOf(std::string_view path, Vector2& centre, std::string* error) {
  UiSystem* ui = UiSystem::Get();
  if (!ui) return Fail(error, "no UI system is installed");
  SceneObject* obj = SceneObject::Find(path);
  if (!obj) return Fail(error, "no active object '" + std::string(path) + "'");
  ui->Layout();
  const UiComponent* laid = obj->GetComponent<RectLayout>();
  if (!laid || !laid->laidOut()) {
    laid = nullptr;
    for (auto& c : obj->components())
      if (auto* u = dynamic_cast<UiComponent*>(c.get()); u && u->laidOut()) {
        laid = u;
        break;
      }
  }
  if (!laid) return Fail(error, "'" + std::string(path) + "' is not on a shown canvas");
  centre = laid->screenRect().center();
  return true;
}

std::string UiDriver::DescribeAt(Vector2 at) {
  UiSystem* ui = UiSystem::Get();
  if (!ui) return {};
  ui->Layout();
  // A widget is named ahead of the graphic that was hit, since a press on a button's label goes to
  // the button.
  if (Selectable* w = ui->WidgetAt(at)) return w->gameObject()->path();
  if (Graphic* g = ui->RaycastAt(at)) return g->gameObject()->path();
  return {};
}

// Needs a CenterOf that has just succeeded: the UI system and the object are used without a check,
// and the hit tests read the layout made there.
bool UiDriver::hits(std::string_view path, Vector2 at, std::string* error) {
  UiSystem* ui = UiSystem::Get();
  SceneObject* target = SceneObject::Find(path);
  Selectable* w = ui->WidgetAt(at);
  Graphic* g = ui->RaycastAt(at);
  // On target: the press reaches a widget on the object or inside it, or the
  // object itself is (or holds) the widget that takes it.
  bool ok = (w && (IsSelfOrBelow(w->gameObject(), target) || IsSelfOrBelow(target, w->gameObject()))) ||
            (!w && g && IsSelfOrBelow(g->gameObject(), target));
  if (ok) return true;
  std::string what = w ? w->gameObject()->path() : g ? g->gameObject()->path() : std::string("nothing");
  return Fail(error, "'" + std::string(path) + "' is covered: a press at its centre reaches " + what);
}

bool UiDriver::Click(std::string_view path, std::string* error) {
  Vector2 at;
  if (!CenterOf(path, at, error)) return false;
  // Judged before the click, because the click itself may hide or move the target.
  bool onTarget = hits(path, at, error);
  ClickAt(at);
  return onTarget;
}

bool UiDriver::Tap(std::string_view path, int finger, std::string* error) {
  Vector2 at;
  if (!CenterOf(path, at, error)) return false;
  bool onTarget = hits(path, at, error);
  TapAt(at, finger);
  return onTarget;
}

// Press and release get a frame each, so the widget spends one frame in its pressed state.
void UiDriver::ClickAt(Vector2 at) {
  Input::InjectMouseMove(at);
  Input::InjectMouseButton(0, true);
  Step();
  Input::InjectMouseButton(0, false);
  Step();
}

void UiDriver::TapAt(Vector2 at, int finger) {
  Input::InjectTouch(finger, at, TouchPhase::Began);
  Step();
  Input::InjectTouch(finger, at, TouchPhase::Ended);
  Step();
}

void UiDriver::Drag(Vector2 from, Vector2 to, int steps) {
  if (steps < 1) steps = 1;
  Input::InjectMouseMove(from);
  Input::InjectMouseButton(0, true);
  Step();
  // The last step has i equal to steps and lands exactly on the end point: from x = 0 to 100 in 4
  // steps gives 25, 50, 75, 100.
  for (int i = 1; i <= steps; ++i) {
    Input::InjectMouseMove(Vector2::Lerp(from, to, static_cast<float>(i) / steps));
    Step();
  }
  Input::InjectMouseButton(0, false);
  Step();
}

void UiDriver::Type(const std::string& utf8, bool submit) {
  Input::InjectText(utf8);
  Step();
  if (submit) {
    Input::InjectKey(KeyCode::Return, true);
    Step();
    Input::InjectKey(KeyCode::Return, false);
    Step();
  }
}

void UiDriver::PressBack() {
  Input::InjectBack();
  Step();
}

void UiDriver::Scroll(Vector2 at, float notches) {
  Input::InjectMouseMove(at);
  Input::InjectScroll({0, notches});
  Step();
}

}  // namespace wv
