#pragma once
// Who may write which custom property, and what it may hold: the game's key
// table, shared by the server (which enforces it) and the offline simulation
// (which behaves the same). Player keys are written by their player only,
// room keys by the master only (or by the creator in CreateRoom's options),
// "score" only through adds; unknown keys, wrong kinds, numbers out of range
// or not finite, and long strings are refused. Also the clean-up of
// nicknames and the checks of room names and template names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rooms/RoomTypes.h"

namespace wv {

enum class PropertyScope { Player, Room };
enum class PropertyKind { Bool, Int, Number, String, CountryCode };
enum class PropertyWriter { Self, Master, ServerAdd };

struct PropertyRule {
  std::string key;
  PropertyScope scope = PropertyScope::Player;
  PropertyKind kind = PropertyKind::Bool;
  PropertyWriter writer = PropertyWriter::Self;
  int64_t min = 0, max = 0;   // Int: the value; ServerAdd: the delta
  size_t maxLength = 0;       // String: bytes
};

class PropertyRules {
 public:
  // The game's table: "IsPlayerReady", "PlayerCountry", "PlayerAwatar",
  // "PlayerLoadedLevel", "score" (player); "gameType", "StartTime",
  // "gameOver", "loadingPlayer" (room, master only).
  static const PropertyRules& Game();
  explicit PropertyRules(std::vector<PropertyRule> rules) : rules_(std::move(rules)) {}

  const PropertyRule* Find(PropertyScope scope, std::string_view key) const;
  const std::vector<PropertyRule>& rules() const { return rules_; }

  // A change of `target`'s keys sent by `writer`; Ok or the first fault, with
  // the key in `detail`.
  ErrorCode CheckPlayerChange(const PropertyTable& change, bool writerIsTarget, std::string& detail) const;
  // A change of room keys; atCreation for CreateRoom's own properties.
  ErrorCode CheckRoomChange(const PropertyTable& change, bool writerIsMaster, bool atCreation,
                            std::string& detail) const;
  // A score add of `delta`.
  ErrorCode CheckScoreAdd(int64_t delta, std::string& detail) const;
  // A value for a rule.
  ErrorCode CheckValue(const PropertyRule& rule, const Value& v) const;

  static constexpr size_t kNickNameMaxChars = 24;
  static constexpr size_t kRoomNameMaxBytes = 64;
  static constexpr int kMaxRoomPlayers = 16;
  static constexpr int kAvatarCount = 8;  // the profile's avatar pictures (content)

  // Nickname as the server keeps it: invalid UTF-8, control characters and
  // markup (tags such as "<color=red>", stray '<' and '>') removed, blanks
  // trimmed, capped at 24 characters; "Player" when nothing is left.
  static std::string CleanNickName(std::string_view raw);
  // 1..64 bytes of valid UTF-8 without control characters.
  static bool IsValidRoomName(std::string_view name);
  // Letters, digits and "_-./" (no "..", no leading '/'), 1..128 bytes.
  static bool IsValidTemplateName(std::string_view name);
  // Letters, digits and "_-.:" , 1..64 bytes.
  static bool IsValidUserId(std::string_view id);
  // A two-letter code of the game's country table ("EW": no known country).
  static bool IsKnownCountryCode(std::string_view code);
  // The table of codes in order, two letters each.
  static std::string_view CountryCodes();

 private:
  std::vector<PropertyRule> rules_;
};

}  // namespace wv
