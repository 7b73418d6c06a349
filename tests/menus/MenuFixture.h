#pragma once
// The real menu scene "UIScene" in a headless world with input, the null
// renderer, the UI, the web layer and analytics. Its content folder is the
// repository's, except that the arena scene is a small stand-in (with the
// back control), so loads into the arena finish at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adsdk/HouseAdConfig.h"
#include "core/SceneObject.h"
#include "menus/MainMenuManager.h"
#include "profile/PlayerDataSerializeable.h"
#include "support/TestWorld.h"

namespace wv::test {

// A content folder linking to the repository's, with `scenes` holding the
// menu scene and the given extra scene files (name -> JSON).
std::string MenuContent(const std::vector<std::pair<std::string, std::string>>& extraScenes = {});
extern const char* kArenaStandIn;

// Registers every type the menu scene uses.
void RegisterMenuSceneTypes();
// The object at `path` from a root object ("Canvas/..."), shown or not.
SceneObject* FindAny(const std::string& path);

class MenuScene : public ::testing::Test {
 protected:
  MenuScene();
  // With these scene files (name -> JSON) beside the menu scene instead of the arena stand-in.
  explicit MenuScene(const std::vector<std::pair<std::string, std::string>>& extraScenes);
  ~MenuScene() override;

  // Adverts: none are filled unless a test asks for them.
  void FillAdverts(bool filled, HouseAdOutcome outcome = HouseAdOutcome::Finished);
  // Loads the menu (as at start-up) and gives the player a name, so that
  // entering again does not prompt for one; then enters again.
  void SetUp() override;

  // Enters the menu scene again, as returning from a level does.
  void Reenter();
  MainMenuManager& menu() const { return *MainMenuManager::Instance; }
  PlayerDataSerializeable& profile() const;
  // The profile as stored in the save file.
  PlayerDataSerializeable Saved() const;

  // Clicks a widget by path (from "Canvas/..."); fails the test when it is not there or covered.
  void Click(const std::string& path);
  void Back();
  // Game seconds of frames at 60 per second.
  void Wait(float seconds);
  bool Shown(const std::string& path) const;
  static SceneObject* Object(const std::string& path) { return FindAny(path); }
  template <class T>
  T* Get(const std::string& path) const {
    SceneObject* o = Object(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  std::string TextOf(const std::string& path) const;
  std::string SpriteOf(const std::string& path) const;
  // Analytics events sent so far: "name {params as JSON}".
  std::vector<std::string> Events();
  bool ActiveScene(const std::string& name);

  TestWorld world;
};

}  // namespace wv::test
