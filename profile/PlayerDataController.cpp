#include "profile/PlayerDataController.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

#include "core/Application.h"
#include "core/Log.h"
#include "math/Random.h"
#include "profile/MConstants.h"
#include "profile/PlayerData.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataFile.h"
#include "profile/SaveFailureDialog.h"
#include "profile/SaveFile.h"

namespace wv {

namespace {

std::shared_ptr<PlayerCar> carFrom(const DataContainerCar& d) {
  return std::make_shared<PlayerCar>(PlayerCar{d.ID, d.UnlockPrice, d.UpgradePrice, d.UpgradeLevel, d.Speed,
                                               d.Acceleration, d.Control, d.N2O, d.isLocked, d.isFullyUpgraded});
}

// The first entry of a default list that is missing or whose ID is not its position + 1.
template <class List>
std::string ListFault(const std::string& where, const char* list, const List& entries) {
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string at = where + " " + list + "[" + std::to_string(i) + "]";
    if (!entries[i]) return at + " is empty";
    if (entries[i]->ID != static_cast<int32_t>(i + 1))
      return at + " has ID " + std::to_string(entries[i]->ID) + " where " + std::to_string(i + 1) + " belongs";
  }
  return {};
}

}  // namespace

void PlayerDataController::Awake() {
  if (std::string fault = DefaultDataFault(); !fault.empty()) {
    Debug::LogError("Content error: " + fault);
    Application::Quit(1);
    return;
  }
  Instance = this;
  try {
    Load();
  } catch (...) {
    SurviveSceneLoads(gameObject());  // a failed load leaves the store in place all the same
    throw;
  }
  SurviveSceneLoads(gameObject());
}

void PlayerDataController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

std::string PlayerDataController::SavePath() const { return Application::persistentDataPath() + fileName; }

void PlayerDataController::Load() {
  std::string path = SavePath();
  auto use = [&](const std::vector<uint8_t>& bytes) {
    playerData = ReadPlayerData(bytes);
    HandleIncreamentData();
    // Values the game relies on are brought into range one by one; the rest of the
    // profile stays as it was.
    PlayerDataBounds bounds;
    bounds.levels = MConstants::MaxLevelNumbers;
    bounds.avatars = static_cast<int32_t>(playerAwaterList.size());
    for (const std::string& line : RepairPlayerData(playerData, bounds))
      Debug::LogWarning("The save file " + path + ": " + line);
  };
  // An unreadable profile is not thrown away: it stays beside the new one.
  if (!LoadSaveFile(path, "The save file", use)) LoadSaveDeafultData();
}

void PlayerDataController::LoadSaveDeafultData() {
  playerData = PlayerDataSerializeable{};
  PlayerData* defaults = defaultPlayerDataObject ? defaultPlayerDataObject->GetComponent<PlayerData>() : nullptr;
  if (!defaults) Debug::LogError("PlayerDataController: the default data object has no PlayerData component");
  if (defaults) {
    playerData.PlayerCash = defaults->PlayerCash;
    playerData.PlayerGold = defaults->PlayerGold;
  }
  playerData.CarsList.emplace();
  playerData.StarsList.emplace();
  for (int32_t i = 0; defaults && i < defaults->TotalLevels; ++i) playerData.StarsList->Add(0);
  if (defaults)
    for (const auto& car : defaults->CarsList)
      if (car) playerData.CarsList->Add(carFrom(*car));
  playerData.playerAwatarId = Random::Range(1, static_cast<int>(playerAwaterList.size()));
  playerData.envioronmentList.emplace();
  if (defaults)
    for (const auto& env : defaults->envioronmentList)
      if (env)
        playerData.envioronmentList->Add(
            std::make_shared<PlayerEnvironment>(PlayerEnvironment{env->ID, env->UnlockPrice, env->isLocked}));
  TrySave();
}

void PlayerDataController::HandleIncreamentData() {
  if (!playerData.CarsList) throw std::runtime_error("the profile has no car list");
  PlayerData* defaults = defaultPlayerDataObject ? defaultPlayerDataObject->GetComponent<PlayerData>() : nullptr;
  // An older save may keep stars for fewer levels than can be played: the
  // missing levels get 0 stars, so every reachable level has its entry.
  int32_t levels = std::max(MConstants::MaxLevelNumbers, defaults ? defaults->TotalLevels : 0);
  if (!playerData.StarsList) playerData.StarsList.emplace();
  while (playerData.StarsList->Count() < levels) playerData.StarsList->Add(0);
  if (!defaults) return;
  for (size_t i = playerData.CarsList->size(); i < defaults->CarsList.size(); ++i)
    if (const auto& car = defaults->CarsList[i]) playerData.CarsList->Add(carFrom(*car));
}

std::string PlayerDataController::DefaultDataFault() const {
  PlayerData* defaults = defaultPlayerDataObject ? defaultPlayerDataObject->GetComponent<PlayerData>() : nullptr;
  if (!defaults) return {};  // logged when the profile is built
  std::string where = defaultPlayerDataObject->path() + ": PlayerData";
  std::string fault = ListFault(where, "CarsList", defaults->CarsList);
  return fault.empty() ? ListFault(where, "envioronmentList", defaults->envioronmentList) : fault;
}

void PlayerDataController::Save() { WriteSaveFile(SavePath(), WritePlayerData(playerData)); }

bool PlayerDataController::TrySave() {
  try {
    Save();
    return true;
  } catch (const std::exception& e) {
    ReportSaveFailure(e.what());
    return false;
  }
}

void PlayerDataController::ReportSaveFailure(const std::string& why) {
  lastSaveError_ = why;
  ++saveFailures_;
  Debug::LogError("Progress cannot be saved: " + why);
  if (SaveFailureDialog* dialog = saveFailureDialog.get())
    dialog->Show(why + "\n\nNothing you buy, win or change is kept until the game can write to " +
                 Application::persistentDataPath() + ": make room on the disk or let the game write there.");
  // Nobody would see the dialog: the run fails instead, with the reason above on stderr.
  if (Application::isHeadless()) Application::Quit(1);
}

}  // namespace wv
