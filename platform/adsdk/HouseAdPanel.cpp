/*
 * Runs one full-screen advert against real time. Play copies the show's settings and fills the
 * widgets; from then on Update derives everything from the time since play_.start and either ends
 * the show or redraws the countdown. Running out, a forced skip and the skip button all go through
 * end(), which reports the show's ticket to HouseAdService.
 */
#include "adsdk/HouseAdPanel.h"

#include <cmath>

#include "adsdk/HouseAdService.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wv {

void HouseAdPanel::Play(const HouseAdPlay& play) {
  play_ = play;
  playing_ = true;
  if (!creatives.empty()) {
    const HouseAdCreative& c = creatives[static_cast<size_t>(play.creative) % creatives.size()];
    if (Image* img = picture.get()) img->sprite = c.picture;
    if (Text* t = headline.get()) t->SetText(c.headline);
  }
  if (Text* t = caption.get()) t->SetText(play.testAd ? testCaptionText : captionText);
  if (Text* t = skipLabel.get()) t->SetText(play.buttonLabel);
  refresh();
}

double HouseAdPanel::elapsed() const { return Time::state().realtime - play_.start; }

int HouseAdPanel::secondsLeft() const {
  double left = play_.showSeconds - elapsed();
  // Rounds up, so 4.2 seconds left reads 5; the 1e-9 keeps a rounding error such as 3.0000000001
  // from reading 4.
  return left <= 0 ? 0 : static_cast<int>(std::ceil(left - 1e-9));
}

bool HouseAdPanel::skipOffered() const { return playing_ && play_.skippable && elapsed() >= play_.skipAfter; }

void HouseAdPanel::refresh() {
  if (Text* t = countdown.get()) t->SetText(std::to_string(secondsLeft()));
  if (SceneObject* b = skipButton.get()) {
    bool offered = skipOffered();
    if (b->activeSelf() != offered) b->SetActive(offered);
  }
}

void HouseAdPanel::Update() {
  if (!playing_) return;
  const double t = elapsed();
  // The skip is tested before completion; an unskippable show has threshold 0 and so ends on its
  // first Update.
  if (play_.autoSkip && t >= (play_.skippable ? play_.skipAfter : 0.0)) {
    end(HouseAdEnd::Skipped);
  } else if (t >= play_.showSeconds) {
    end(HouseAdEnd::Completed);
  } else {
    refresh();
  }
}

void HouseAdPanel::Skip() {
  if (skipOffered()) end(HouseAdEnd::Skipped);
}

void HouseAdPanel::end(HouseAdEnd how) {
  // Cleared before the report, so a later Update or Skip cannot end the same show twice.
  playing_ = false;
  if (HouseAdService* s = HouseAdService::Get()) s->OnPanelEnded(play_.ticket, how);
}

}  // namespace wv
