#pragma once
// The state of the current play session that is not saved, plus a few fixed settings:
// what mode and level the menus chose, whether the level's time runs, whether it is
// over and won, and the arena scene names. Every member is process-wide; the values
// below are those the process starts with.
#include <cstdint>
#include <string>

namespace wv {

class MConstants {
 public:
  enum class GAME_MODES { FREE = 0, LEVEL = 1, MULTI_PLAYER = 2, TRICKS = 3 };
  // The trick a stunt ramp rewards.
  enum class TRICKS { JUMP = 0, NONE = 1, LOOP = 2, CIRCLE = 3, BUCKET = 4, FLIP = 5 };

  static inline int32_t CurrentLevelNumber = 14;  // 1-based
  static inline bool isPlayerWin = false;
  static inline std::string Env_1 = "WhirlPoolDerby";
  static inline std::string Env_2 = "WhirlPoolDerby";
  static inline std::string Env_3 = "WhirlPoolDerby";
  static inline int32_t MaxLevelNumbers = 16;
  static inline bool isTimeOver = false;
  static inline bool isGameOver = false;
  static inline bool isTimeStart = false;
  static inline bool isToShowAd = false;       // written when leaving a multiplayer match; nothing reads it
  static inline bool isToShowModeAds = false;  // written when returning from a level; nothing reads it
  static inline bool isShowName = false;       // written by the off-road garage; nothing reads it
  static inline GAME_MODES CurrentGameMode = GAME_MODES::LEVEL;

  // The store's product page of this app: the "store.pageAddress" setting with query
  // key id = the "store.packageId" setting.
  static std::string RATE_US();

  // True when the platform reports the internet reachable through a carrier data network
  // or a local area network.
  static bool IsInternetConnection();
};

}  // namespace wv
