/*
 * Keeps the latest failure text and toggles the panel; an unset panel or text reference is
 * skipped, so message() still holds the reason.
 */
#include "profile/SaveFailureDialog.h"

#include "core/SceneObject.h"

namespace wv {

void SaveFailureDialog::Show(const std::string& message) {
  message_ = message;
  if (Text* t = messageText.get()) t->SetText(message);
  if (SceneObject* p = panel.get()) p->SetActive(true);
}

void SaveFailureDialog::Close() {
  if (SceneObject* p = panel.get()) p->SetActive(false);
}

bool SaveFailureDialog::isShowing() const {
  SceneObject* p = panel.get();
  return p && p->activeInHierarchy();
}

}  // namespace wv
