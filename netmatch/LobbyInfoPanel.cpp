/*
 * Display refills and shows one reused popup, and removes the previous use's button listeners
 * first so that an old callback can't run for a new message.
 */
#include "netmatch/LobbyInfoPanel.h"

#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace wv {

void LobbyInfoPanel::Display(const std::string& info, std::function<void()> callback, bool displayButton) {
  if (m_InfoText) m_InfoText->SetText(info);
  if (m_SingleButton) {
    m_SingleButton->onClick.RemoveAllListeners();
    if (callback) m_SingleButton->onClick.AddListener(std::move(callback));
    Ref<LobbyInfoPanel> self(this);
    m_SingleButton->onClick.AddListener([self] {
      // The click may come much later, so the panel is tested before it is closed.
      if (self) self->cancelMenu();
    });
  }
  if (m_BackBlocker) m_BackBlocker->SetActive(!displayButton);
  gameObject()->SetActive(true);
}

void LobbyInfoPanel::cancelMenu() { gameObject()->SetActive(false); }

}  // namespace wv
