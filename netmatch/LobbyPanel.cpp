/*
 * Two delayed calls drive the panel: opening it hides the leave button and schedules its return,
 * and DisableLeaveButton withdraws it and schedules the try-again control. The menu's
 * isLeaveEnable flag changes together with these controls.
 */
#include "netmatch/LobbyPanel.h"

#include "core/SceneObject.h"
#include "core/Time.h"
#include "menus/MainMenuManager.h"
#include "netmatch/AutoMatching.h"
#include "netmatch/NetworkManager.h"

namespace wv {
namespace {

void Show(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

MainMenuManager* LobbyPanel::menu() {
  if (!m_MenuUi) m_MenuUi = MainMenuManager::Instance;
  return m_MenuUi.get();
}

void LobbyPanel::OnEnable() {
  Show(leaveButton, false);
  if (MainMenuManager* m = menu()) m->isLeaveEnable = false;
  Show(tryAgain, false);
  Invoke("ShowLeaveButton", 2);
}

void LobbyPanel::ShowLeaveButton() {
  Show(leaveButton, true);
  if (MainMenuManager* m = menu()) m->isLeaveEnable = true;
}

void LobbyPanel::DisableLeaveButton() {
  // DisableLeaveButton can come within the first 2 s, and the pending ShowLeaveButton would then
  // bring the button back.
  CancelInvoke();
  Show(leaveButton, false);
  if (MainMenuManager* m = menu()) m->isLeaveEnable = false;
  Invoke("ShowTryAgain", 18);
}

void LobbyPanel::ShowTryAgain() {
  Show(tryAgain, true);
  if (MainMenuManager* m = menu()) m->isLeaveEnable = true;
}

void LobbyPanel::OnBackClick() {
  NetworkManager* nm = m_NetManager ? m_NetManager.get() : NetworkManager::s_Instance;
  if (nm) nm->Disconnect();
  if (MainMenuManager* m = menu()) m->handleBackMenu();
  Show(leavingUI, true);
  // Stops the quick match's delayed steps from running on after the player has left.
  if (AutoMatching::Instance) AutoMatching::Instance->CancelPendingCalls();
}

void LobbyPanel::OnApplicationPause(bool paused) {
  if (!paused || !isActiveAndEnabled()) return;
  Time::SetTimeScale(1);
  // The pause may fall in the 2 s or 18 s during which leaving is locked, so it is unlocked before
  // going back.
  if (MainMenuManager* m = menu()) m->isLeaveEnable = true;
  OnBackClick();
}

}  // namespace wv
