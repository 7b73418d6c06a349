#pragma once
// The profile store: holds the live profile record, loads it from the save file when it
// is created (or builds a new one from the default data), and writes it back on Save.
// It survives scene loads; every feature reaches it through Instance. Default data with
// a hole or an ID out of place is a content error: the store then logs it, stays
// unpublished (nothing reads or overwrites the save file) and the game quits. A save that
// fails is never silent: the player sees saveFailureDialog with the reason, and a
// headless run ends with status 1 (the reason on stderr). Purchases, rewards and settings
// go through ApplyAndSave (profile/ProfileTransaction.h), which also undoes the change then.
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/SceneObject.h"
#include "profile/PlayerDataSerializeable.h"
#include "render/Sprite.h"

namespace wv {

class SaveFailureDialog;

class PlayerDataController : public Component {
 public:
  // The live store, or null before one was created.
  static inline PlayerDataController* Instance = nullptr;

  PlayerDataSerializeable playerData;
  Ref<SceneObject> defaultPlayerDataObject;  // carries the PlayerData component
  std::vector<AssetRef<Sprite>> playerAwaterList;
  std::string fileName = "/GameState.Gd";
  Ref<SaveFailureDialog> saveFailureDialog;  // optional

  void Awake() override;
  void OnDestroy() override;

  // Fills playerData from the save file, or from the default data when there is no file
  // or it cannot be read (the unreadable file is kept aside first).
  void Load();
  // A new profile from the default data, saved at once.
  void LoadSaveDeafultData();
  // Appends the default cars that a loaded profile lacks; does not save.
  void HandleIncreamentData();
  // Writes the whole record to the save file; throws when it cannot.
  void Save();
  // Save, with a failure reported (ReportSaveFailure) instead of thrown; false then.
  bool TrySave();
  // Tells the player (and a headless run's caller) that progress cannot be saved.
  void ReportSaveFailure(const std::string& why);
  // The reason of the last save that failed ("" while none did), and how many did.
  const std::string& lastSaveError() const { return lastSaveError_; }
  int saveFailures() const { return saveFailures_; }

  // The save file: the persistent data folder followed by fileName.
  std::string SavePath() const;

  // What is wrong with the default data, or "" when nothing is: profile records are
  // found by ID, so every default car and environment must be there, with ID n at
  // list position n - 1.
  std::string DefaultDataFault() const;

 private:
  std::string lastSaveError_;
  int saveFailures_ = 0;
};

}  // namespace wv
