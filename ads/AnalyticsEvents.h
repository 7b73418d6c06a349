#pragma once
// The catalogue of analytics events the game sends: every sender builds its
// event here so names and keys stay exactly as the collector knows them
// (including "Rate Us", "Enviroment", "Positon" and "WinOrLoose"). Numbers
// travel as their decimal text.
#include <optional>
#include <string>

#include "analytics/AnalyticsEventRecord.h"

namespace wv {

struct AnalyticsEvent {
  std::string name;
  EventParameters data;
  bool operator==(const AnalyticsEvent&) const = default;
};

namespace AnalyticsEvents {

// Main menu.
AnalyticsEvent MainMenuPlay();
AnalyticsEvent VehicleMenuPlay();
AnalyticsEvent RateUs();
AnalyticsEvent FB();
AnalyticsEvent Leaderboard();
AnalyticsEvent FreeGold();  // "position" = "MainMenu"
AnalyticsEvent PromoClicked();

// Mode, environment and level selection; a room match's mode.
AnalyticsEvent SelectMode(int gameMode);
AnalyticsEvent SelectEnviroment(int environmentId);
AnalyticsEvent UnlockEnviroment(int currentEnvironment);
AnalyticsEvent LevelStart(int levelIndex);
// A retry from the results screen also carries "Won" or "Lost".
AnalyticsEvent LevelStart(int levelIndex, const std::string& winOrLose);
AnalyticsEvent LevelComplete(int levelIndex, const std::string& winOrLose);

// Results and pause menus.
AnalyticsEvent GameOverExit();
AnalyticsEvent PauseResume();
AnalyticsEvent PauseExit();
AnalyticsEvent PauseRetry();

// Garage.
AnalyticsEvent Upgrade(int carId);
AnalyticsEvent Unlock(int carId);
// A free-gold video; "Positon" = where it was asked for ("Garage", "MainMenu").
AnalyticsEvent ShowRewardedAdd(const std::string& position);

// Settings: steering choice 0 "Buttons", 1 "Tilt", 2 "Steering"; nothing for other values.
std::optional<AnalyticsEvent> ChangeController(int index);

// Online room matches.
AnalyticsEvent LevelStartMultiplayer(int multiplayerLevel);
AnalyticsEvent LevelCompleteMultiplayer(int multiplayerLevel);

}  // namespace AnalyticsEvents
}  // namespace wv
