/*
 * Converts the profile record to and from its saved bytes and brings a decoded record into the
 * ranges the game relies on. RepairPlayerData edits the record in place and returns one line per
 * change, so an empty result means nothing was altered. The order of checks matters: upgrade
 * levels are clamped before the fully-upgraded flag is derived from them. Reading does not repair
 * by itself; the caller runs the repair afterwards with its own bounds.
 */
#include "profile/PlayerDataFile.h"

#include <algorithm>
#include <type_traits>

namespace wv {

PlayerDataSerializeable ReadPlayerData(std::span<const uint8_t> bytes) {
  return NrbfDecode<PlayerDataSerializeable>(bytes);
}

std::vector<uint8_t> WritePlayerData(const PlayerDataSerializeable& data) { return NrbfEncode(data); }

namespace {

// Field names are made only for the lines of values that need a repair, so checking a
// sound profile allocates nothing.
template <class Name>
std::string nameOf(const Name& name) {
  // A field name arrives either as plain text or as a callable that builds it, and the callable
  // runs only at this point.
  if constexpr (std::is_invocable_v<Name>) return name();
  else return std::string(name);
}

// Pairs each correction with its report line. It holds a reference to the caller's list, which
// must outlive it.
class Repairs {
 public:
  explicit Repairs(std::vector<std::string>& out) : out_(out) {}

  // Puts `value` into lo..hi.
  template <class Name>
  void Range(const Name& field, int32_t& value, int32_t lo, int32_t hi) {
    // Callers must pass lo <= hi, since std::clamp is undefined otherwise.
    if (value >= lo && value <= hi) return;
    int32_t fixed = std::clamp(value, lo, hi);
    out_.push_back(nameOf(field) + " " + std::to_string(value) + " is out of range (" + std::to_string(lo) + ".." +
                   std::to_string(hi) + "); it is now " + std::to_string(fixed));
    value = fixed;
  }
  template <class Name>
  void NotNegative(const Name& field, int32_t& value) {
    if (value >= 0) return;
    out_.push_back(nameOf(field) + " " + std::to_string(value) + " is negative; it is now 0");
    value = 0;
  }
  void Set(const char* field, int32_t& value, int32_t fixed, const char* why) {
    out_.push_back(std::string(field) + " " + std::to_string(value) + " " + why + "; it is now " + std::to_string(fixed));
    value = fixed;
  }
  void Note(std::string line) { out_.push_back(std::move(line)); }

 private:
  std::vector<std::string>& out_;
};

// The 1-based id of the first unlocked car, else of the first car there is; 0 for none.
int32_t firstUsableCar(const NrbfList<std::shared_ptr<PlayerCar>>& cars) {
  int32_t any = 0;
  for (size_t i = 0; i < cars.size(); ++i) {
    if (!cars[i]) continue;
    if (!cars[i]->isLocked) return static_cast<int32_t>(i + 1);
    // Remembers the first existing car as a fallback in case every car is locked.
    if (!any) any = static_cast<int32_t>(i + 1);
  }
  return any;
}

}  // namespace

std::vector<std::string> RepairPlayerData(PlayerDataSerializeable& p, const PlayerDataBounds& bounds) {
  std::vector<std::string> lines;
  Repairs r(lines);
  r.NotNegative("PlayerGold", p.PlayerGold);
  r.NotNegative("PlayerCash", p.PlayerCash);
  // At least one level is assumed, so a bound of 0 still gives the valid range 1..1.
  const int32_t levels = std::max<int32_t>(1, bounds.levels);
  r.Range("LastUnlockedLevel", p.LastUnlockedLevel, 1, levels);
  r.Range("currentSelectLevel", p.currentSelectLevel, 1, levels);

  if (p.CarsList) {
    const auto& cars = *p.CarsList;
    for (size_t i = 0; i < cars.size(); ++i) {
      PlayerCar* c = cars[i].get();
      if (!c) continue;
      // Captures the index and member name by value and returns a callable, so the text is built
      // only if a repair asks for it.
      auto field = [i](const char* member) {
        return [i, member] { return "CarsList[" + std::to_string(i) + "]." + member; };
      };
      r.NotNegative(field("UnlockPrice"), c->UnlockPrice);
      r.NotNegative(field("UpgradePrice"), c->UpgradePrice);
      r.Range(field("UpgradeLevel"), c->UpgradeLevel, 0, kFullUpgradeLevel);
      // Runs after the clamp, so a level that was above the maximum gets the flag too. A flag
      // already set on a car with a lower level is left as it is.
      if (c->UpgradeLevel >= kFullUpgradeLevel && !c->isFullyUpgraded) {
        c->isFullyUpgraded = true;
        r.Note(field("isFullyUpgraded")() + " False with all " + std::to_string(kFullUpgradeLevel) +
               " upgrades bought; it is now True");
      }
    }
    // The car the garage shows and the arena spawns: one that exists and is owned.
    const int32_t count = cars.Count(), selected = p.CurrentSelectedVehicle;
    // The range test comes first because it guards the index: a selection of 0 would otherwise
    // read position -1.
    const bool exists = selected >= 1 && selected <= count && cars[static_cast<size_t>(selected - 1)];
    const bool owned = exists && !cars[static_cast<size_t>(selected - 1)]->isLocked;
    const int32_t usable = firstUsableCar(cars);
    // With car 1 locked, car 2 owned and 9 selected, the selection becomes 2. If all cars are
    // locked it falls to the first existing one, and with no cars it stays unchanged.
    if (!owned && usable && usable != selected)
      r.Set("CurrentSelectedVehicle", p.CurrentSelectedVehicle, usable,
            exists ? "is a locked car" : "is not a car of the profile");
  }
  if (p.envioronmentList) {
    const auto& envs = *p.envioronmentList;
    for (size_t i = 0; i < envs.size(); ++i)
      if (PlayerEnvironment* e = envs[i].get())
        r.NotNegative([i] { return "envioronmentList[" + std::to_string(i) + "].UnlockPrice"; }, e->UnlockPrice);
    // Skipped for an empty list, where the range would be 1..0. Only the number is checked here,
    // not whether that environment is locked.
    if (envs.size() > 0) r.Range("CurrentEnvironment", p.CurrentEnvironment, 1, envs.Count());
  }
  // These ids count from 0, unlike cars and environments: five avatars allow 0..4. With none, the
  // upper bound is held at 0 rather than -1.
  r.Range("playerAwatarId", p.playerAwatarId, 0, std::max<int32_t>(0, bounds.avatars - 1));
  r.Range("SelectedControl", p.SelectedControl, 0, std::max<int32_t>(0, bounds.controls - 1));
  return lines;
}

}  // namespace wv
