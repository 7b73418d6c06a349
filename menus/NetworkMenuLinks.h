#pragma once
// What the main menu reaches of the engine-networked screens, which build on
// the menus (so the menu sees them only through these): the information
// popup its m_InfoPanel shows, the session manager, the quick match and the
// loading overlay. The main menu finds each among the loaded components.
#include <functional>
#include <string>

namespace wv {

class IInfoPopup {
 public:
  virtual ~IInfoPopup() = default;
  // Shows `info`; the single button (shown only with `displayButton`) runs `callback`, then hides the popup.
  virtual void Display(const std::string& info, std::function<void()> callback, bool displayButton) = 0;
};

class INetworkSessionLink {
 public:
  virtual ~INetworkSessionLink() = default;
  virtual void Disconnect() = 0;
  virtual void StartMatchingmakingClient() = 0;
  // Removes what `subscriber` added to the session's game-mode-updated event.
  virtual void RemoveGameModeUpdatedListener(const void* subscriber) = 0;
};

class IQuickMatchLink {
 public:
  virtual ~IQuickMatchLink() = default;
  // Cancels the quick match's pending timed calls.
  virtual void CancelPendingCalls() = 0;
};

class ILoadingOverlayLink {
 public:
  virtual ~ILoadingOverlayLink() = default;
  virtual void FadeOutOverlay() = 0;
};

}  // namespace wv
