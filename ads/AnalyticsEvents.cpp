/*
 * Builds analytics events as plain values and sends nothing itself; a sender passes the result on
 * to AnalyticsReporter. Two private helpers cover events with no parameter or one, and events with
 * two parameters are written out in full. ChangeController is the one builder that can decline to
 * produce an event.
 */
#include "ads/AnalyticsEvents.h"

namespace wv::AnalyticsEvents {

namespace {
AnalyticsEvent Named(const char* name) { return {name, {}}; }
// The value is taken by copy and moved into the single parameter, so callers can pass a temporary
// such as the result of std::to_string.
AnalyticsEvent With(const char* name, const char* key, std::string value) { return {name, {{key, std::move(value)}}}; }
}  // namespace

AnalyticsEvent MainMenuPlay() { return Named("MainMenuPlay"); }
AnalyticsEvent VehicleMenuPlay() { return Named("VehicleMenuPlay"); }
AnalyticsEvent RateUs() { return Named("Rate Us"); }
AnalyticsEvent FB() { return Named("FB"); }
AnalyticsEvent Leaderboard() { return Named("Leaderboard"); }
AnalyticsEvent FreeGold() { return With("FreeGold", "position", "MainMenu"); }
AnalyticsEvent PromoClicked() { return Named("PromoClicked"); }

AnalyticsEvent SelectMode(int gameMode) { return With("SelectMode", "GameMode", std::to_string(gameMode)); }
AnalyticsEvent SelectEnviroment(int environmentId) {
  return With("SelectEnviroment", "Enviroment", std::to_string(environmentId));
}
AnalyticsEvent UnlockEnviroment(int currentEnvironment) {
  return With("UnlockEnviroment", "Enviroment", std::to_string(currentEnvironment));
}
AnalyticsEvent LevelStart(int levelIndex) { return With("level_start", "level_index", std::to_string(levelIndex)); }
// Shares its event name with the overload above; only the extra parameter tells a retry from a
// first start.
AnalyticsEvent LevelStart(int levelIndex, const std::string& winOrLose) {
  return {"level_start", {{"level_index", std::to_string(levelIndex)}, {"WinOrLoose", winOrLose}}};
}
AnalyticsEvent LevelComplete(int levelIndex, const std::string& winOrLose) {
  return {"level_complete", {{"level_index", std::to_string(levelIndex)}, {"WinOrLoose", winOrLose}}};
}

AnalyticsEvent GameOverExit() { return Named("GameOverExit"); }
AnalyticsEvent PauseResume() { return Named("PauseResume"); }
AnalyticsEvent PauseExit() { return Named("PauseExit"); }
AnalyticsEvent PauseRetry() { return Named("PauseRetry"); }

AnalyticsEvent Upgrade(int carId) { return With("Upgrade", "CarId", std::to_string(carId)); }
AnalyticsEvent Unlock(int carId) { return With("Unlock", "CarId", std::to_string(carId)); }
AnalyticsEvent ShowRewardedAdd(const std::string& position) { return With("ShowRewardedAdd", "Positon", position); }

std::optional<AnalyticsEvent> ChangeController(int index) {
  static const char* const kNames[] = {"Buttons", "Tilt", "Steering"};
  // This check must match the size of kNames: index 2 gives "Steering", while -1 or 3 returns no
  // event instead of reading outside the array.
  if (index < 0 || index > 2) return std::nullopt;
  return With("ChangeController", "ControllerType", kNames[index]);
}

// Room matches use their own event names, ending in "_m", but keep the "level_index" key of the
// ordinary level events.
AnalyticsEvent LevelStartMultiplayer(int multiplayerLevel) {
  return With("level_start_m", "level_index", std::to_string(multiplayerLevel));
}
AnalyticsEvent LevelCompleteMultiplayer(int multiplayerLevel) {
  return With("level_complete_m", "level_index", std::to_string(multiplayerLevel));
}

}  // namespace wv::AnalyticsEvents
