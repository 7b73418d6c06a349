#pragma once
// The full-screen house advert: a picture with its headline, a caption, the
// seconds left and, where the format allows, a skip or close button that
// appears after a few seconds. It runs on real time, so it plays while the
// game's time scale is near 0, and reports how it ended to the house-ad
// service (which removes it).
#include <cstdint>
#include <string>
#include <vector>

#include "adsdk/HouseAdConfig.h"
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "render/Sprite.h"

namespace wv {

class Image;
class Text;
class SceneObject;

// One advert picture and its line.
struct HouseAdCreative {
  AssetRef<Sprite> picture;
  std::string headline;
};

// How one show runs (set by the service).
struct HouseAdPlay {
  uint64_t ticket = 0;
  double start = 0;        // real time
  double showSeconds = 5;
  double skipAfter = 3;
  bool skippable = true;
  bool autoSkip = false;   // the viewer skips at the first chance (forced outcome)
  std::string buttonLabel = "CLOSE";
  bool testAd = false;
  int creative = 0;
};

class HouseAdPanel : public Component {
 public:
  Ref<Image> picture;
  Ref<Text> headline;
  Ref<Text> caption;
  Ref<Text> countdown;
  Ref<SceneObject> skipButton;
  Ref<Text> skipLabel;
  std::vector<HouseAdCreative> creatives;
  std::string captionText = "Advertisement";
  std::string testCaptionText = "Test advertisement";

  void Play(const HouseAdPlay& play);
  // The skip / close button: ends the advert early once the button is offered.
  void Skip();

  bool playing() const { return playing_; }
  // Whole seconds left, as the countdown shows them.
  int secondsLeft() const;
  bool skipOffered() const;
  const HouseAdPlay& play() const { return play_; }

  void Update() override;

 private:
  double elapsed() const;
  void refresh();
  void end(HouseAdEnd how);

  HouseAdPlay play_;
  bool playing_ = false;
};

}  // namespace wv
