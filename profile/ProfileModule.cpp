/*
 * Describes the profile and session types to the shared TypeRegistry, so that their members and
 * enumerators can be reached by name. Components list chosen fields and, where useful, methods;
 * enumerations list name and value pairs. Nothing is created or loaded here: the one function only
 * fills the registry. The names are plain strings beside member pointers, so the compiler checks
 * the pointer but not the text.
 */
#include "profile/ProfileModule.h"

#include "core/TypeRegistry.h"
#include "profile/DataContainerCar.h"
#include "profile/MConstants.h"
#include "profile/PlayerData.h"
#include "profile/PlayerDataController.h"
#include "profile/PlayerEnvironmentDefaultData.h"
#include "profile/SaveFailureDialog.h"
#include "profile/SharedEnums.h"

namespace wv {

// Runs straight through with no condition or early return, components first and then enumerations.
// Add a new type of this module here, along with its header above.
void RegisterProfileTypes() {
  // Bound by reference so that every registration below goes into the registry itself and not into
  // a local copy.
  auto& types = TypeRegistry::Get();
  // Each field call returns something the next call can be chained on, so the whole chain is one
  // statement; a semicolon in the middle would cut off the fields after it.
  types.ComponentType<DataContainerCar>("DataContainerCar")
      .field("ID", &DataContainerCar::ID)
      .field("UnlockPrice", &DataContainerCar::UnlockPrice)
      .field("UpgradePrice", &DataContainerCar::UpgradePrice)
      .field("UpgradeLevel", &DataContainerCar::UpgradeLevel)
      .field("Speed", &DataContainerCar::Speed)
      .field("Acceleration", &DataContainerCar::Acceleration)
      .field("Control", &DataContainerCar::Control)
      .field("N2O", &DataContainerCar::N2O)
      .field("isLocked", &DataContainerCar::isLocked)
      .field("isFullyUpgraded", &DataContainerCar::isFullyUpgraded);
  // The same three members exist in the saved PlayerEnvironment record, which has its own
  // NrbfRecord binding. This entry covers only the editor data, so a member added to both types
  // must be listed in both places.
  types.ComponentType<PlayerEnvironmentDefaultData>("PlayerEnvironmentDefaultData")
      .field("ID", &PlayerEnvironmentDefaultData::ID)
      .field("UnlockPrice", &PlayerEnvironmentDefaultData::UnlockPrice)
      .field("isLocked", &PlayerEnvironmentDefaultData::isLocked);
  // PlayerData is a separate type from PlayerDataSerializeable, although several member names are
  // the same. CurrentPlayerLevel and TotalLevels, for example, have no member of that name in the
  // saved record, so changing this list does not change the save format.
  types.ComponentType<PlayerData>("PlayerData")
      .field("PlayerGold", &PlayerData::PlayerGold)
      .field("PlayerCash", &PlayerData::PlayerCash)
      .field("CurrentPlayerLevel", &PlayerData::CurrentPlayerLevel)
      .field("CurrentMode", &PlayerData::CurrentMode)
      .field("TotalLevels", &PlayerData::TotalLevels)
      .field("CarsList", &PlayerData::CarsList)
      .field("envioronmentList", &PlayerData::envioronmentList);
  // The live record, playerData, is not listed as a field, and neither is TrySave as a method; C++
  // code such as ApplyAndSave uses those two directly. The misspelled names are the real member
  // names, and the strings repeat them letter for letter, so rename both together.
  types.ComponentType<PlayerDataController>("PlayerDataController")
      .field("defaultPlayerDataObject", &PlayerDataController::defaultPlayerDataObject)
      .field("playerAwaterList", &PlayerDataController::playerAwaterList)
      .field("fileName", &PlayerDataController::fileName)
      .field("saveFailureDialog", &PlayerDataController::saveFailureDialog)
      .method("Load", &PlayerDataController::Load)
      .method("LoadSaveDeafultData", &PlayerDataController::LoadSaveDeafultData)
      .method("HandleIncreamentData", &PlayerDataController::HandleIncreamentData)
      .method("Save", &PlayerDataController::Save);
  // Close is registered by name beside the two fields, so it can be looked up without C++ code
  // that mentions this class.
  types.ComponentType<SaveFailureDialog>("SaveFailureDialog")
      .field("panel", &SaveFailureDialog::panel)
      .field("messageText", &SaveFailureDialog::messageText)
      .method("Close", &SaveFailureDialog::Close);

  using GM = MConstants::GAME_MODES;
  // The alias only shortens the table. It is local to this function, as are the ones below.
  types.EnumType<GM>(
      "GAME_MODES",
      {{"FREE", GM::FREE}, {"LEVEL", GM::LEVEL}, {"MULTI_PLAYER", GM::MULTI_PLAYER}, {"TRICKS", GM::TRICKS}});
  using TR = MConstants::TRICKS;
  // JUMP comes before NONE here, but the position carries no meaning: each row pairs its name with
  // the enumerator's own value, so reordering rows does not renumber anything.
  types.EnumType<TR>("TRICKS", {{"JUMP", TR::JUMP},
                                {"NONE", TR::NONE},
                                {"LOOP", TR::LOOP},
                                {"CIRCLE", TR::CIRCLE},
                                {"BUCKET", TR::BUCKET},
                                {"FLIP", TR::FLIP}});
  using MN = MenuNames;
  // The strings follow the enumerators exactly, including the lower-case l in
  // MUlTIPLAYER_MODE_SELCT_MENU and the spelling of ENVIORNMENT_SELECTION. Text that spells them
  // properly would be a different name.
  types.EnumType<MN>("MenuNames", {{"MAIN_MENU", MN::MAIN_MENU},
                                   {"VEHICLE_MENU", MN::VEHICLE_MENU},
                                   {"MODE_SELCT_MENU", MN::MODE_SELCT_MENU},
                                   {"ENVIORNMENT_SELECTION", MN::ENVIORNMENT_SELECTION},
                                   {"MUlTIPLAYER_MODE_SELCT_MENU", MN::MUlTIPLAYER_MODE_SELCT_MENU},
                                   {"PLAYER_LOBBY", MN::PLAYER_LOBBY},
                                   {"FRIENDS_MATCH", MN::FRIENDS_MATCH},
                                   {"MULTI_PLAYER_ROOMS_LIST", MN::MULTI_PLAYER_ROOMS_LIST},
                                   {"MULTI_PLAYER_ROOMS_CREATE", MN::MULTI_PLAYER_ROOMS_CREATE}});
  using SM = SubMenuNames;
  // A separate enumeration from MenuNames, so a submenu name is registered under SubMenuNames
  // only. A new enumerator compiles without a row here but then has no registered name.
  types.EnumType<SM>("SubMenuNames", {{"SETTING_MENU", SM::SETTING_MENU},
                                      {"CAR_UNLOCK_POPUP", SM::CAR_UNLOCK_POPUP},
                                      {"CAR_UPGRADE_POPUP", SM::CAR_UPGRADE_POPUP},
                                      {"OUT_OF_CASH", SM::OUT_OF_CASH},
                                      {"ENV_UNLOCK_POPUP", SM::ENV_UNLOCK_POPUP},
                                      {"LOADING", SM::LOADING},
                                      {"CONGRATS_POPUP", SM::CONGRATS_POPUP},
                                      {"FREE_GOLD_POPUP", SM::FREE_GOLD_POPUP},
                                      {"LEVEL_UP", SM::LEVEL_UP},
                                      {"LEVEL_UNLOCK_POPUP", SM::LEVEL_UNLOCK_POPUP},
                                      {"NO_VIDEO_POPUP", SM::NO_VIDEO_POPUP},
                                      {"VIEWING_AD", SM::VIEWING_AD},
                                      {"PLAYER_NAME", SM::PLAYER_NAME},
                                      {"NO_INTERNET", SM::NO_INTERNET},
                                      {"RANK_INFO", SM::RANK_INFO},
                                      {"INFO_PANEL", SM::INFO_PANEL},
                                      {"EXIT_DIALOG", SM::EXIT_DIALOG},
                                      {"MORE_GAMES", SM::MORE_GAMES}});
  using MP = MultiPlayerMenuNames;
  // MULTI_MENU and LOBBY_MENU belong to this type, while PLAYER_LOBBY belongs to MenuNames; the
  // names are similar but not interchangeable.
  types.EnumType<MP>("MultiPlayerMenuNames", {{"MULTI_MENU", MP::MULTI_MENU},
                                              {"CREATE_GAME", MP::CREATE_GAME},
                                              {"FIND_GAME", MP::FIND_GAME},
                                              {"LOBBY_MENU", MP::LOBBY_MENU}});
  // These last three enumerations are short enough to be written without an alias.
  types.EnumType<GameState>("GameState", {{"Inactive", GameState::Inactive},
                                          {"TimedTransition", GameState::TimedTransition},
                                          {"StartUp", GameState::StartUp},
                                          {"Preplay", GameState::Preplay},
                                          {"Playing", GameState::Playing},
                                          {"EndGame", GameState::EndGame},
                                          {"PostGame", GameState::PostGame},
                                          {"EveryoneBailed", GameState::EveryoneBailed}});
  types.EnumType<MenuPage>("MenuPage", {{"Home", MenuPage::Home},
                                        {"SinglePlayer", MenuPage::SinglePlayer},
                                        {"Lobby", MenuPage::Lobby},
                                        {"CustomizationPage", MenuPage::CustomizationPage}});
  types.EnumType<EnvSetting>("EnvSetting", {{"WOOD", EnvSetting::WOOD},
                                            {"SCIFI", EnvSetting::SCIFI},
                                            {"METAL", EnvSetting::METAL},
                                            {"CRAFT", EnvSetting::CRAFT}});
}

}  // namespace wv
