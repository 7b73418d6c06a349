/*
 * Carries the steering sensitivity between the profile, the slider and DrivingControls: enabling
 * reads it, a slider change writes it.
 */
#include "menus/SenstivityController.h"

#include "input/DrivingControls.h"
#include "menus/CallByName.h"
#include "profile/ProfileRecords.h"

namespace wv {

void SenstivityController::OnEnable() {
  // A stored 0.1 is used as 0.3, but the profile keeps 0.1 until onValueChanged runs. Without a
  // profile, Value stays as it was.
  if (PlayerDataSerializeable* p = Profile()) Value = p->SensivityValue < kLowest ? kLowest : p->SensivityValue;
  if (slr) slr->SetValueQuietly(Value);  // showing the value stores nothing
  DrivingControls::sensitivity = Value;
}

void SenstivityController::onValueChanged(float value) {
  if (PlayerDataSerializeable* p = Profile()) p->SensivityValue = value;
  DrivingControls::sensitivity = value;
}

void SenstivityController::HideFireTutorial() {
  CallByName(pauseMenuManager, "Resume");
}

}  // namespace wv
