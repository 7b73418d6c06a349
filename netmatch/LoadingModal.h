#pragma once
// The loading overlay of the engine-networked path: it fades in before the
// session moves everybody to another scene, survives the move with the
// session manager, and is faded out by whoever takes over (the menu on
// entry, the match when its round starts).
#include "core/Component.h"
#include "core/Object.h"
#include "menus/NetworkMenuLinks.h"

namespace wv {

class Fader;

class LoadingModal : public Component, public ILoadingOverlayLink {
 public:
  static inline LoadingModal* s_Instance = nullptr;
  Ref<Fader> fader;  // default: the fader on this object

  void Awake() override;
  void OnDestroy() override;

  // Covered, so a scene change now shows nothing half-built.
  bool readyToTransition() const;
  bool faderIdle() const;
  void FadeIn();
  void FadeOutOverlay() override;
};

}  // namespace wv
