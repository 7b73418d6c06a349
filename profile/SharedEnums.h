#pragma once
// Enumerations several parts of the game exchange; the values are the stored and
// exchanged integers.

namespace wv {

// Full-screen panels of the main menu; the value is the panel's index in its list.
enum class MenuNames {
  MAIN_MENU = 0,
  VEHICLE_MENU = 1,
  MODE_SELCT_MENU = 2,
  ENVIORNMENT_SELECTION = 3,
  MUlTIPLAYER_MODE_SELCT_MENU = 4,
  PLAYER_LOBBY = 5,
  FRIENDS_MATCH = 6,
  MULTI_PLAYER_ROOMS_LIST = 7,
  MULTI_PLAYER_ROOMS_CREATE = 8,
};

// Dialogs shown over a panel; the value is the dialog's index in the main menu's list.
enum class SubMenuNames {
  SETTING_MENU = 0,
  CAR_UNLOCK_POPUP = 1,
  CAR_UPGRADE_POPUP = 2,
  OUT_OF_CASH = 3,
  ENV_UNLOCK_POPUP = 4,
  LOADING = 5,
  CONGRATS_POPUP = 6,
  FREE_GOLD_POPUP = 7,
  LEVEL_UP = 8,
  LEVEL_UNLOCK_POPUP = 9,
  NO_VIDEO_POPUP = 10,
  VIEWING_AD = 11,
  PLAYER_NAME = 12,
  NO_INTERNET = 13,
  RANK_INFO = 14,
  INFO_PANEL = 15,
  EXIT_DIALOG = 16,
  MORE_GAMES = 17,
};

// Panels of the engine-networked multiplayer menu.
enum class MultiPlayerMenuNames { MULTI_MENU = 0, CREATE_GAME = 1, FIND_GAME = 2, LOBBY_MENU = 3 };

// States of the engine-networked match state machine.
enum class GameState {
  Inactive = 0,
  TimedTransition = 1,
  StartUp = 2,
  Preplay = 3,
  Playing = 4,
  EndGame = 5,
  PostGame = 6,
  EveryoneBailed = 7,
};

// The page the engine-networked end screen returns to.
enum class MenuPage { Home = 0, SinglePlayer = 1, Lobby = 2, CustomizationPage = 3 };

// Surface look of a level.
enum class EnvSetting { WOOD = 0, SCIFI = 1, METAL = 2, CRAFT = 3 };

}  // namespace wv
