#pragma once
// How the house-ad backend behaves for one SDK, from the settings
// "ads.<sdk>.*" (sdk = "network" or "video"):
//   loadDelay    real seconds from a load request to its answer (default 2)
//   fill         "always", "never" or a fill probability 0..1 (default "always")
//   outcome      how shows end: "finished" (play, the viewer may still skip),
//                "skipped" (the viewer skips as soon as the advert lets him,
//                or at once where it never does) or "failed" (the show fails)
//   showSeconds  real seconds a full-screen advert plays (default 5)
//   skipAfter    real seconds before its skip or close button appears (default 3)
// A value of the wrong kind is reported once and the default used. Tests and
// tools force fill, outcome and delay through HouseAdForce on top of these.
#include <optional>
#include <string>

#include "adsdk/AdTypes.h"

namespace wv {

enum class HouseAdOutcome { Finished, Skipped, Failed };

// How one full-screen advert ended.
enum class HouseAdEnd { Completed, Skipped, Failed };

struct HouseAdTuning {
  double loadDelay = 2;
  double fill = 1;  // probability that a load request is answered with an advert
  HouseAdOutcome outcome = HouseAdOutcome::Finished;
  double showSeconds = 5;
  double skipAfter = 3;
};

// Values that win over the settings while set.
struct HouseAdForce {
  std::optional<double> fill = std::nullopt;
  std::optional<HouseAdOutcome> outcome = std::nullopt;
  std::optional<double> loadDelay = std::nullopt;
};

// "network" or "video".
const char* AdSdkKey(AdSdk sdk);

// The tuning of `sdk` from the settings, without any forcing.
HouseAdTuning ReadHouseAdTuning(AdSdk sdk);

// Parses a fill value ("always", "never", a number 0..1); false when it is none of them.
bool ParseHouseAdFill(const std::string& text, double& out);
bool ParseHouseAdOutcome(const std::string& text, HouseAdOutcome& out);

}  // namespace wv
