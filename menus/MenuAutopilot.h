#pragma once
// The headless autopilot's walk through the menus: main menu, garage (an
// unlock or an upgrade), modes, arena and level selection, level 1, and back
// from the arena (by the back key, or when the arena's own autopilot plays
// the level and returns by itself). It clicks the real widgets by injecting pointer input, one
// action at a time, and prints each panel and dialog it reaches and every
// profile figure that changed. It survives the scene loads of the walk.
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "core/Component.h"

namespace wv {

class MenuAutopilot : public Component {
 public:
  float pause = 0.4f;       // real seconds between actions
  bool quitWhenDone = true;  // quit the game (status 0, or 1 when a step failed) at the end
  // The arena's own autopilot plays the level and comes back to the menus:
  // wait for that (up to arenaSeconds of real time) instead of pressing back.
  bool arenaReturnsByItself = false;
  float arenaSeconds = 1500;
  // Where the lines go (stdout in the game).
  std::FILE* out = stdout;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  bool finished() const { return finished_; }
  bool failed() const { return failed_; }

 protected:
  // The walk; other walks (rooms) replace it and keep the clicking and reporting.
  virtual Routine Walk();
  Routine Click(std::string path);
  Routine Wait(float seconds);
  bool visible(std::string_view path) const;
  void say(const std::string& line);
  void fail(const std::string& why);
  void finish();

 private:
  void reportProfile();

  std::map<std::string, std::string> figures_;
  std::string panel_, dialog_, scene_;
  bool finished_ = false, failed_ = false, advert_ = false;
};

}  // namespace wv
