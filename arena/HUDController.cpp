/*
 * Turns the HUD manager's events into notices, sounds and gold. Start subscribes two listeners, so
 * HudMenuManager::instance must be set by then; in multi-player mode it subscribes none. The
 * listeners set text, colour and deadlines, and Update plays the fade out from those deadlines.
 */
#include "arena/HUDController.h"

#include "arena/HudMenuManager.h"
#include "audio/AudioClip.h"
#include "audio/SoundSource.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "math/Mathf.h"
#include "profile/MConstants.h"
#include "ui/Text.h"

namespace wv {

namespace {
bool Online() { return MConstants::CurrentGameMode == MConstants::GAME_MODES::MULTI_PLAYER; }
}  // namespace

void HUDController::Start() {
  // Kept because the fade overwrites the text's alpha; each new notice starts again from this
  // colour.
  if (Text* t = m_PickupInfoText.get()) m_BaseInfoTextColor = t->color;
  if (!m_AudioSource) m_AudioSource = GetComponent<SoundSource>();
  HudMenuManager* hud = HudMenuManager::instance;
  if (!hud || Online()) return;
  // The listeners hold a Ref instead of a bare pointer, so a call that comes after this component
  // is gone does nothing.
  Ref<HUDController> self(this);
  pickupListener_ = hud->onPickupCollected.AddListener([self](std::string name) {
    if (HUDController* c = self.get()) c->OnPickupTextChanged(name);
  });
  currencyListener_ = hud->onCurrencyChanged.AddListener([self](int currency) {
    if (HUDController* c = self.get()) c->UpdatePickUpCurrency(currency);
  });
}

void HUDController::OnDestroy() {
  if (HudMenuManager* hud = HudMenuManager::instance; hud && !Online()) {
    hud->onPickupCollected.RemoveListener(pickupListener_);
    hud->onCurrencyChanged.RemoveListener(currencyListener_);
  }
  Singleton<HUDController>::OnDestroy();
}

void HUDController::PlayInterfaceAudio(const AssetRef<AudioClip>& soundEffect) {
  if (SoundSource* s = m_AudioSource.get(); s && soundEffect) s->PlayOneShot(soundEffect);
}

void HUDController::OnPickupTextChanged(const std::string& itemName) {
  if (Text* t = m_PickupInfoText.get()) {
    t->color = m_BaseInfoTextColor;
    t->SetText(itemName + " collected.");
    t->gameObject()->SetActive(true);
  }
  // A single slot: with no audio source yet the clip waits here for Update, and a later pick-up
  // replaces it.
  m_QueuedSound = m_PickupSound;
  if (m_AudioSource) {
    PlayInterfaceAudio(m_QueuedSound);
    m_QueuedSound = {};
  }
  const float now = Time::time();
  // With the defaults, a pick-up at 10 s starts to fade at 11.5 and hides at 12. Another one
  // meanwhile moves both deadlines.
  m_NextPickupInfoTimeout = now + m_PickupInfoTimeout;
  m_PickupFadeTime = now + m_PickupFadeStartTime;
}

void HUDController::Update() {
  Text* t = m_PickupInfoText.get();
  if (t && t->gameObject()->activeSelf()) {
    const float now = Time::time();
    if (now >= m_NextPickupInfoTimeout) {
      t->gameObject()->SetActive(false);
    } else if (now >= m_PickupFadeTime) {
      float span = m_NextPickupInfoTimeout - m_PickupFadeTime;
      // At 11.75 s in that case k is 0.5, half the alpha. An empty span counts as fully faded,
      // which avoids a division by zero.
      float k = span > 0 ? (now - m_PickupFadeTime) / span : 1;
      Color c = m_BaseInfoTextColor;
      c.a = Mathf::Lerp(m_BaseInfoTextColor.a, 0, k);
      t->color = c;
    }
  }
  if (m_QueuedSound && m_AudioSource) {
    PlayInterfaceAudio(m_QueuedSound);
    m_QueuedSound = {};
  }
}

void HUDController::UpdateAmmo(int newAmmo) {
  if (HudMenuManager* hud = HudMenuManager::instance) hud->updateMissile(newAmmo);
}

void HUDController::UpdatePickUpCurrency(int currency) {
  // The event carries the running total: only what was added since the last one is new gold.
  // A total below the last one is a new count (another car bound).
  int increase = currency >= lastCurrencyTotal_ ? currency - lastCurrencyTotal_ : currency;
  // Totals of 10, 25 and then 5 add 10, 15 and 5.
  lastCurrencyTotal_ = currency;
  // A repeated total adds nothing, so it plays no sound and causes no profile save.
  if (increase <= 0) return;
  PlayInterfaceAudio(m_CurrencyPickupSound);
  if (HudMenuManager* hud = HudMenuManager::instance) hud->updateCurrency(increase);
}

}  // namespace wv
