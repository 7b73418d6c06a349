#pragma once
// The HUD's pick-up notices: "<item> collected." shown for 2 s, fading out
// over its last half second, with a pick-up sound; it also routes currency
// pick-ups to the HUD manager's gold. A currency event carries the running
// total of the match's pick-ups, so only the increase since the last event is
// added to the player's gold.
#include <string>

#include "core/Assets.h"
#include "core/Object.h"
#include "math/Color.h"
#include "profile/Singleton.h"

namespace wv {

class AudioClip;
class SoundSource;
class Text;

class HUDController : public Singleton<HUDController> {
 public:
  AssetRef<AudioClip> m_CurrencyPickupSound, m_PickupSound;
  Ref<SoundSource> m_AudioSource;
  AssetRef<AudioClip> m_QueuedSound;
  Ref<Text> m_PickupInfoText;
  float m_PickupInfoTimeout = 2;
  float m_PickupFadeStartTime = 1.5f;
  float m_NextPickupInfoTimeout = 0, m_PickupFadeTime = 0;
  Color m_BaseInfoTextColor = Color::white();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void UpdateAmmo(int newAmmo);
  void OnPickupTextChanged(const std::string& itemName);
  void UpdatePickUpCurrency(int currency);
  void PlayInterfaceAudio(const AssetRef<AudioClip>& soundEffect);

 private:
  int pickupListener_ = 0, currencyListener_ = 0;
  int lastCurrencyTotal_ = 0;
};

}  // namespace wv
