/*
 * Binds the arena's component classes to the names a type registry knows them by, pairing each
 * listed field and method with its C++ member. RegisterArenaTypes fetches the registry and passes
 * it first to three local functions, for the level session, the HUD and the result screens with
 * some smaller types, and then to four functions for enemy cars, stunts, courses and missile kits.
 * Level and LevelsManager also carry a check, which returns an empty string when the component can
 * be used and otherwise a message naming the first thing that is not set. No component is created
 * here.
 */
#include "arena/ArenaModule.h"

#include "arena/EnemyCarTypes.h"
#include "arena/GameOverMenuManager.h"
#include "arena/HUDController.h"
#include "arena/HealthKit.h"
#include "arena/PauseMenuManager.h"
#include "arena/ReviveMenuManager.h"
#include "arena/SAICSmartAICar.h"
#include "arena/StuntCourseTypes.h"
#include "arena/HudMenuManager.h"
#include "arena/Level.h"
#include "arena/LevelAutopilot.h"
#include "arena/LevelsManager.h"
#include "arena/MiniMapMarks.h"
#include "arena/MissileKitTypes.h"
#include "arena/PlayerCarHooks.h"
#include "arena/WindArea.h"
#include "arena/PlayerCarSpawner.h"
#include "arena/ReadyToGO.h"
#include "arena/Timer.h"
#include "audio/SoundSource.h"
#include "core/Transform.h"
#include "core/TypeRegistry.h"
#include "minimap/MiniMap.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/OnScreenControls.h"
#include "vehicle/PlayerCamera.h"

namespace wv {

namespace {

// A level that cannot be played fails the scene's load instead of half playing.
std::string CheckLevel(const Level& l) {
  // The prefix is built first so that each message below names the level's object: for an object
  // called Level3 without a start pose the result is "level 'Level3': no start pose
  // (LastKnownPosition)". The tests stop at the first failure, so a level with several gaps
  // reports them one at a time, in this order.
  const std::string name = "level '" + l.gameObject()->name() + "': ";
  if (!l.LastKnownPosition) return name + "no start pose (LastKnownPosition)";
  if (l.SpwanPoints.empty()) return name + "no spawn points (SpwanPoints)";
  // A list that is not empty can still hold an unset reference, so the entries are tested one by
  // one. The number in the message is the vector index, counted from 0: if only the second of
  // three entries is unset, it reads "spawn point 1 is not set".
  for (size_t i = 0; i < l.SpwanPoints.size(); ++i)
    if (!l.SpwanPoints[i]) return name + "spawn point " + std::to_string(i) + " is not set";
  // The negated comparison refuses 0 and negative values, and would also refuse a floating-point
  // NaN, which a test for time <= 0 would let through.
  if (!(l.time > 0)) return name + "no par time or time limit (time must be above 0)";
  // The empty string means the level passed; any text is taken as the reason it did not.
  return {};
}

// Looks only at the list itself. What is inside a level is left to CheckLevel, which is attached
// to the Level type, so a new rule about one level belongs there and a rule about the set of
// levels belongs here.
std::string CheckLevelsManager(const LevelsManager& m) {
  // An empty list needs its own test, because the loop below would run zero times and let it pass.
  if (m.Levels.empty()) return "no levels (Levels)";
  // Unlike the spawn points above, levels are reported counting from 1, so an unset Levels[0]
  // reads "level 1 of Levels is not set". Take one off the number to find the vector entry.
  for (size_t i = 0; i < m.Levels.size(); ++i)
    if (!m.Levels[i]) return "level " + std::to_string(i + 1) + " of Levels is not set";
  return {};
}

// Adds the types that carry a level from spawn to finish. In these chains the compiler checks the
// member pointer but not the quoted name beside it: renaming a C++ member without touching its
// line stops the build, while a slip in the string builds without complaint and shows up only when
// something looks the name up. Change both together, along with the data and text calls that use
// the name.
void RegisterLevelSession(TypeRegistry& r) {
  // Names such as multipalyerAi and SpwanPoints are spelt alike in the string and in the member.
  // They are identifiers, so tidying the spelling of a string alone changes the name the field is
  // registered under. CheckLevel hangs on the end of the chain and reads LastKnownPosition,
  // SpwanPoints and time, all bound here.
  r.ComponentType<Level>("Level")
      .field("smartCarList", &Level::smartCarList)
      .field("noLaps", &Level::noLaps)
      .field("LastKnownPosition", &Level::LastKnownPosition)
      .field("multipalyerAi", &Level::multipalyerAi)
      .field("CamerasList", &Level::CamerasList)
      .field("timesList", &Level::timesList)
      .field("isTimedMission", &Level::isTimedMission)
      .field("isSurvivalMission", &Level::isSurvivalMission)
      .field("time", &Level::time)
      .field("isEnvOne", &Level::isEnvOne)
      .field("SpwanPoints", &Level::SpwanPoints)
      .field("levelEnvSetting", &Level::levelEnvSetting)
      .field("index", &Level::index)
      .field("missionText", &Level::missionText)
      .field("resetPoint", &Level::resetPoint)
      .method("ActiveCamera", &Level::ActiveCamera)
      .method("DeActiveCameras", &Level::DeActiveCameras)
      .method("activeCars", &Level::activeCars)
      .method("setTimesList", &Level::setTimesList)
      .validate(CheckLevel);

  // The cast on SpanEnemy picks the version that takes no arguments and returns nothing. Where a
  // method has overloads, its bare address does not tell a template which one is meant, so the
  // cast has to stay, and it must change if that signature does. SpwanPoints is bound here as well
  // as on Level; the two are separate members of separate classes.
  r.ComponentType<LevelsManager>("LevelsManager")
      .field("Levels", &LevelsManager::Levels)
      .field("currentLevelsNumbersOfLaps", &LevelsManager::currentLevelsNumbersOfLaps)
      .field("totalVehicleReachedBeforePlayer", &LevelsManager::totalVehicleReachedBeforePlayer)
      .field("PlayerPosition", &LevelsManager::PlayerPosition)
      .field("PlayerLaps", &LevelsManager::PlayerLaps)
      .field("startTime", &LevelsManager::startTime)
      .field("endTime", &LevelsManager::endTime)
      .field("currentLevel", &LevelsManager::currentLevel)
      .field("ranksList", &LevelsManager::ranksList)
      .field("freeModeLevel", &LevelsManager::freeModeLevel)
      .field("freeLevel", &LevelsManager::freeLevel)
      .field("multiPlayer", &LevelsManager::multiPlayer)
      .field("reserveEnemiesList", &LevelsManager::reserveEnemiesList)
      .field("reserverVehicles", &LevelsManager::reserverVehicles)
      .field("Target", &LevelsManager::Target)
      .field("SpwanPoints", &LevelsManager::SpwanPoints)
      .field("player", &LevelsManager::player)
      .field("particle", &LevelsManager::particle)
      .field("playersNamesList", &LevelsManager::playersNamesList)
      .field("bestTarget", &LevelsManager::bestTarget)
      .field("enemy", &LevelsManager::enemy)
      .field("effectAudioSource", &LevelsManager::effectAudioSource)
      .field("zombieHitSound", &LevelsManager::zombieHitSound)
      .field("playerHitSound", &LevelsManager::playerHitSound)
      .field("healthAudioClip", &LevelsManager::healthAudioClip)
      .field("missileImapct", &LevelsManager::missileImapct)
      .field("MissileMsg", &LevelsManager::MissileMsg)
      .field("isHealthKitShown", &LevelsManager::isHealthKitShown)
      .field("demolationArea", &LevelsManager::demolationArea)
      .field("stuntArea", &LevelsManager::stuntArea)
      .field("LastResetPoint", &LevelsManager::LastResetPoint)
      .method("SpanEnemy", static_cast<void (LevelsManager::*)()>(&LevelsManager::SpanEnemy))
      .method("ActiveEnemy", &LevelsManager::ActiveEnemy)
      .method("SpanHealthKit", &LevelsManager::SpanHealthKit)
      .method("SpawnMissileKit", &LevelsManager::SpawnMissileKit)
      .method("getRandomeName", &LevelsManager::getRandomeName)
      .method("SetStartTime", &LevelsManager::SetStartTime)
      .method("SetEndTime", &LevelsManager::SetEndTime)
      .method("PlayZombieHitSound", &LevelsManager::PlayZombieHitSound)
      .method("PlayPlayerHitSound", &LevelsManager::PlayPlayerHitSound)
      .method("PlayMissileImpactSound", &LevelsManager::PlayMissileImpactSound)
      .method("PlayHealthSound", &LevelsManager::PlayHealthSound)
      .validate(CheckLevelsManager);

  // No check is attached to this type, so a timer whose timerLabel is unset is not refused by its
  // registration, in contrast to Level and LevelsManager.
  r.ComponentType<Timer>("Timer")
      .field("timerLabel", &Timer::timerLabel)
      .field("time", &Timer::time)
      .field("tempTime", &Timer::tempTime)
      .method("resetTime", &Timer::resetTime)
      .method("getStars", &Timer::getStars)
      .method("getTime", &Timer::getTime);

  // C++ names are case-sensitive, so the type ReadyToGO and its method readyToGo are two different
  // names, and each string copies its own spelling letter for letter.
  r.ComponentType<ReadyToGO>("ReadyToGO")
      .field("TextArray", &ReadyToGO::TextArray)
      .field("blackImage", &ReadyToGO::blackImage)
      .field("rcMobileButton", &ReadyToGO::rcMobileButton)
      .field("MissionInfo", &ReadyToGO::MissionInfo)
      .field("Tutorial", &ReadyToGO::Tutorial)
      .field("loading", &ReadyToGO::loading)
      .field("msgText", &ReadyToGO::msgText)
      .field("levelText", &ReadyToGO::levelText)
      .method("StartGame", &ReadyToGO::StartGame)
      .method("readyToGo", &ReadyToGO::readyToGo)
      .method("Counter", &ReadyToGO::Counter)
      .method("CloseTutorial", &ReadyToGO::CloseTutorial);

  // Field names are bound per type. This one has Player with a capital while LevelsManager has
  // player, and both have enemy, so a name that fits one type cannot be assumed to fit the other.
  // MiniMap here is the spawner's own member, as the qualified pointer shows.
  r.ComponentType<PlayerCarSpawner>("PlayerCarSpawner")
      .field("selectableVehicles", &PlayerCarSpawner::selectableVehicles)
      .field("selectedVehicleIndex", &PlayerCarSpawner::selectedVehicleIndex)
      .field("selectedBehaviorIndex", &PlayerCarSpawner::selectedBehaviorIndex)
      .field("lastPosition", &PlayerCarSpawner::lastPosition)
      .field("PlayerFollower", &PlayerCarSpawner::PlayerFollower)
      .field("PauseMenu", &PlayerCarSpawner::PauseMenu)
      .field("MiniMap", &PlayerCarSpawner::MiniMap)
      .field("enemy", &PlayerCarSpawner::enemy)
      .field("Player", &PlayerCarSpawner::Player)
      .method("Spawn", &PlayerCarSpawner::Spawn)
      .method("ResetCar", &PlayerCarSpawner::ResetCar)
      .method("reSpawnPlayer", &PlayerCarSpawner::reSpawnPlayer)
      .method("SelectVehicle", &PlayerCarSpawner::SelectVehicle)
      .method("SelectBehavior", &PlayerCarSpawner::SelectBehavior)
      .method("InitBehavior", &PlayerCarSpawner::InitBehavior)
      .method("RestartScene", &PlayerCarSpawner::RestartScene)
      .method("Quit", &PlayerCarSpawner::Quit)
      .method("PauseGame", &PlayerCarSpawner::PauseGame)
      .method("isReset", &PlayerCarSpawner::isReset);

  // Only fields are bound for this type; a method added to the class is not reachable by name
  // through this registration until it gets a line of its own.
  r.ComponentType<PlayerCarHooks>("PlayerCarHooks")
      .field("inAirTime", &PlayerCarHooks::inAirTime)
      .field("isInAir", &PlayerCarHooks::isInAir)
      .field("inWind", &PlayerCarHooks::inWind)
      .field("windArea", &PlayerCarHooks::windArea)
      .field("lastAirTime", &PlayerCarHooks::lastAirTime)
      .field("timedJumps", &PlayerCarHooks::timedJumps);
}

void RegisterHud(TypeRegistry& r) {
  // doDamage is cast for the same reason as SpanEnemy above, this time to pick the version taking
  // one float. isHealthKitShown also exists on LevelsManager: these are two independent members,
  // and setting one does not set the other. Methods with parameters and methods without go through
  // the same call, since the member pointer's type carries the signature.
  r.ComponentType<HudMenuManager>("HudMenuManager")
      .field("gameOverMenu", &HudMenuManager::gameOverMenu)
      .field("loading", &HudMenuManager::loading)
      .field("BlackCurtain", &HudMenuManager::BlackCurtain)
      .field("reviveMenu", &HudMenuManager::reviveMenu)
      .field("TotalEnemiesKilled", &HudMenuManager::TotalEnemiesKilled)
      .field("MAX_HEALTH", &HudMenuManager::MAX_HEALTH)
      .field("currentHealth", &HudMenuManager::currentHealth)
      .field("PlayerHealth", &HudMenuManager::PlayerHealth)
      .field("canvas", &HudMenuManager::canvas)
      .field("isDamageEnabled", &HudMenuManager::isDamageEnabled)
      .field("isHealthKitShown", &HudMenuManager::isHealthKitShown)
      .field("missileButton", &HudMenuManager::missileButton)
      .field("refulMechanism", &HudMenuManager::refulMechanism)
      .field("MissileCount", &HudMenuManager::MissileCount)
      .field("missileText", &HudMenuManager::missileText)
      .field("currencyText", &HudMenuManager::currencyText)
      .field("onPickupCollected", &HudMenuManager::onPickupCollected)
      .field("onCurrencyChanged", &HudMenuManager::onCurrencyChanged)
      .field("MessageText", &HudMenuManager::MessageText)
      .field("AirTimeText", &HudMenuManager::AirTimeText)
      .field("trickText", &HudMenuManager::trickText)
      .field("BestAirTimeText", &HudMenuManager::BestAirTimeText)
      .field("cashText", &HudMenuManager::cashText)
      .field("topAirTime", &HudMenuManager::topAirTime)
      .field("health", &HudMenuManager::health)
      .field("resetButton", &HudMenuManager::resetButton)
      .field("pauseButton", &HudMenuManager::pauseButton)
      .field("killsText", &HudMenuManager::killsText)
      .field("killsPanel", &HudMenuManager::killsPanel)
      .field("courseText", &HudMenuManager::courseText)
      .field("coursePanel", &HudMenuManager::coursePanel)
      .method("doDamage", static_cast<void (HudMenuManager::*)(float)>(&HudMenuManager::doDamage))
      .method("refreshHealth", &HudMenuManager::refreshHealth)
      .method("DisplayHealth", &HudMenuManager::DisplayHealth)
      .method("AddHealth", &HudMenuManager::AddHealth)
      .method("EnemyKilled", &HudMenuManager::EnemyKilled)
      .method("GameComplete", &HudMenuManager::GameComplete)
      .method("GameOver", &HudMenuManager::GameOver)
      .method("GameOverByNoRevive", &HudMenuManager::GameOverByNoRevive)
      .method("Revive", &HudMenuManager::Revive)
      .method("EnableDamage", &HudMenuManager::EnableDamage)
      .method("FreezVehicle", &HudMenuManager::FreezVehicle)
      .method("checkForRefueling", &HudMenuManager::checkForRefueling)
      .method("Fire", &HudMenuManager::Fire)
      .method("RefreshMissileStats", &HudMenuManager::RefreshMissileStats)
      .method("updateMissile", &HudMenuManager::updateMissile)
      .method("bombCollected", &HudMenuManager::bombCollected)
      .method("updateCurrency", &HudMenuManager::updateCurrency)
      .method("showMessage", &HudMenuManager::showMessage)
      .method("hideMessage", &HudMenuManager::hideMessage)
      .method("UpdateAirTimeText", &HudMenuManager::UpdateAirTimeText)
      .method("SaveAirTime", &HudMenuManager::SaveAirTime)
      .method("showTrickText", &HudMenuManager::showTrickText)
      .method("WrongWay", &HudMenuManager::WrongWay)
      .method("RightWay", &HudMenuManager::RightWay)
      .method("LapComplete", &HudMenuManager::LapComplete)
      .method("LapCompleteRemove", &HudMenuManager::LapCompleteRemove)
      .method("updatePos", &HudMenuManager::updatePos);
}

// Holds more than the result screens: the pause and revive menus, the pickup display, the
// autopilot, the minimap marks and the health kit are added here too.
void RegisterResults(TypeRegistry& r) {
  // Retry and Continue are bound here and again on PauseMenuManager. The strings are equal but
  // each pointer is qualified by its class, so the two menus run their own functions and a change
  // to one leaves the other alone.
  r.ComponentType<GameOverMenuManager>("GameOverMenuManager")
      .field("WinUI", &GameOverMenuManager::WinUI)
      .field("FailUI", &GameOverMenuManager::FailUI)
      .field("SkipUI", &GameOverMenuManager::SkipUI)
      .field("skipButton", &GameOverMenuManager::skipButton)
      .field("RateUsUI", &GameOverMenuManager::RateUsUI)
      .field("starsCount", &GameOverMenuManager::starsCount)
      .field("goldReward", &GameOverMenuManager::goldReward)
      .field("freeMode", &GameOverMenuManager::freeMode)
      .field("cashReward", &GameOverMenuManager::cashReward)
      .field("xpReward", &GameOverMenuManager::xpReward)
      .field("winOrLose", &GameOverMenuManager::winOrLose)
      .field("miniMap", &GameOverMenuManager::miniMap)
      .field("starsList", &GameOverMenuManager::starsList)
      .field("starsSpriteList", &GameOverMenuManager::starsSpriteList)
      .field("lastLevel", &GameOverMenuManager::lastLevel)
      .field("bestTime", &GameOverMenuManager::bestTime)
      .field("bestTimeObject", &GameOverMenuManager::bestTimeObject)
      .field("GameOverMenu", &GameOverMenuManager::GameOverMenu)
      .field("ViewAdvertisment", &GameOverMenuManager::ViewAdvertisment)
      .field("nextButton", &GameOverMenuManager::nextButton)
      .method("Retry", &GameOverMenuManager::Retry)
      .method("NextLevel", &GameOverMenuManager::NextLevel)
      .method("Continue", &GameOverMenuManager::Continue)
      .method("skipButtonClick", &GameOverMenuManager::skipButtonClick)
      .method("skipLevelNoClick", &GameOverMenuManager::skipLevelNoClick)
      .method("skipLevelYesClick", &GameOverMenuManager::skipLevelYesClick)
      .method("closeRateUs", &GameOverMenuManager::closeRateUs)
      .method("RateUSURL", &GameOverMenuManager::RateUSURL)
      .method("NeverShoRateUS", &GameOverMenuManager::NeverShoRateUS)
      .method("ShowAd", &GameOverMenuManager::ShowAd)
      .method("setStars", &GameOverMenuManager::setStars);
  // Binds the two answers and no fields, so this registration offers nothing to set on the
  // component by name.
  r.ComponentType<ReviveMenuManager>("ReviveMenuManager")
      .method("YesRevive", &ReviveMenuManager::YesRevive)
      .method("NoRevive", &ReviveMenuManager::NoRevive);
  r.ComponentType<PauseMenuManager>("PauseMenuManager")
      .field("restartBtn", &PauseMenuManager::restartBtn)
      .method("Resume", &PauseMenuManager::Resume)
      .method("Continue", &PauseMenuManager::Continue)
      .method("Retry", &PauseMenuManager::Retry);
  // The m_ prefix is part of the registered name: the sound source is found as "m_AudioSource",
  // and "AudioSource" would not match it.
  r.ComponentType<HUDController>("HUDController")
      .field("m_CurrencyPickupSound", &HUDController::m_CurrencyPickupSound)
      .field("m_PickupSound", &HUDController::m_PickupSound)
      .field("m_AudioSource", &HUDController::m_AudioSource)
      .field("m_PickupInfoText", &HUDController::m_PickupInfoText)
      .field("m_PickupInfoTimeout", &HUDController::m_PickupInfoTimeout)
      .field("m_PickupFadeStartTime", &HUDController::m_PickupFadeStartTime)
      .method("UpdateAmmo", &HUDController::UpdateAmmo)
      .method("OnPickupTextChanged", &HUDController::OnPickupTextChanged)
      .method("UpdatePickUpCurrency", &HUDController::UpdatePickUpCurrency);
  // Both settings are plain fields with no check attached, so their values are accepted here
  // without a range test.
  r.ComponentType<LevelAutopilot>("LevelAutopilot")
      .field("quitAfterResults", &LevelAutopilot::quitAfterResults)
      .field("maxLevelSeconds", &LevelAutopilot::maxLevelSeconds);
  r.ComponentType<MiniMapMarks>("MiniMapMarks").field("miniMap", &MiniMapMarks::miniMap);
  // The three fields are bound without a check, so an unset objectToPoolBack does not fail here.
  r.ComponentType<HealthKit>("HealthKit")
      .field("healthToIncrease", &HealthKit::healthToIncrease)
      .field("objectToPoolBack", &HealthKit::objectToPoolBack)
      .field("spinSpeed", &HealthKit::spinSpeed);
}

}  // namespace

// Has to run before anything looks these types up by name, such as the loading of a scene that
// uses them, because this call is what puts them into the registry.
void RegisterArenaTypes() {
  // Bound as a reference so that the calls below all fill the shared registry; a copy would be
  // filled and then dropped at the end of the function.
  TypeRegistry& r = TypeRegistry::Get();
  RegisterLevelSession(r);
  RegisterHud(r);
  RegisterResults(r);
  // These four functions come from the included type headers. A component that one of them
  // registers should not be added to the local functions as well, or its name would be registered
  // twice.
  RegisterEnemyCarTypes(r);
  RegisterStuntTypes(r);
  RegisterCourseTypes(r);
  RegisterMissileKitTypes(r);
}

}  // namespace wv
