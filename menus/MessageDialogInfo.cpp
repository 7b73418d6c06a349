/*
 * Opens the panel, then fills in its text and button.
 */
#include "menus/MessageDialogInfo.h"

#include "core/SceneObject.h"
#include "menus/MainMenuManager.h"

namespace wv {

void MessageDialogInfo::ShowMessage(std::string msg, bool showBtn) {
  if (MainMenuManager::Instance) MainMenuManager::Instance->showSubMenu(SubMenuNames::INFO_PANEL);
  if (msgTextView) msgTextView->SetText(std::move(msg));
  // Drops the timer of an earlier message, which could otherwise reveal this message's button too
  // soon.
  CancelInvoke();
  if (cancelBtn) cancelBtn->SetActive(showBtn);
  Invoke("showCrossBtn", 10);
}

void MessageDialogInfo::showCrossBtn() {
  if (cancelBtn) cancelBtn->SetActive(true);
}

}  // namespace wv
