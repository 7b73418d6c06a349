#pragma once
// The headless autopilot's matchmaking walk: main menu, garage, modes,
// online, quick match on the host/client path, then it watches the lobby and
// the match. It prints, on stdout:
//   autopilot: lobby players N ready R     whenever those numbers change in the lobby
//   autopilot: scene NAME                  whenever a scene loads
// along with the clicks, panels and popups it meets. It survives scene loads;
// the game's --seconds ends the run.
#include <cstdio>
#include <string>
#include <string_view>

#include "core/Component.h"

namespace wv {

class MatchmakingAutopilot : public Component {
 public:
  float pause = 0.4f;  // real seconds between clicks
  std::FILE* out = stdout;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  bool failed() const { return failed_; }
  bool clickedQuickMatch() const { return quickMatch_; }

 private:
  Routine Walk();
  Routine Click(std::string path);
  Routine WaitOutAdverts();
  Routine WaitForWidget(std::string path);
  bool visible(std::string_view path) const;
  void say(const std::string& line);
  void fail(const std::string& why);

  std::string scene_, panel_, popup_;
  int players_ = -1, ready_ = -1;
  bool failed_ = false, quickMatch_ = false;
};

}  // namespace wv
