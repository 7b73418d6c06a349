/*
 * Drives one popup in two modes, waiting and error, that share its widgets and the close button's
 * timer.
 */
#include "online/MultiInfoPanel.h"

#include "core/SceneObject.h"

namespace wv {

void MultiInfoPanel::ShowMessage(std::string msg) {
  if (msgTextView) msgTextView->SetText(std::move(msg));
  gameObject()->SetActive(true);
  if (HeadingText) HeadingText->SetText("Info!");
  if (Spinner) Spinner->SetActive(true);
  // Drops the timer of an earlier message. With messages at 0 and 8 seconds, the button would
  // otherwise appear at 10, two seconds into the second wait.
  CancelInvoke();
  if (cancelBtn) cancelBtn->SetActive(false);
  Invoke("showCrossBtn", 10);
}

void MultiInfoPanel::ShowErrorMessage(std::string msg) {
  if (HeadingText) HeadingText->SetText("Error!");
  if (msgTextView) msgTextView->SetText(std::move(msg));
  gameObject()->SetActive(true);
  CancelInvoke();
  if (cancelBtn) cancelBtn->SetActive(true);
  if (Spinner) Spinner->SetActive(false);
}

void MultiInfoPanel::HideInfo() { gameObject()->SetActive(false); }

void MultiInfoPanel::showCrossBtn() {
  if (cancelBtn) cancelBtn->SetActive(true);
}

bool MultiInfoPanel::shown() const { return gameObject()->activeInHierarchy(); }

}  // namespace wv
