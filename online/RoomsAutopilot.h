#pragma once
// The autopilot's "rooms" walk: from the main menu through the garage and
// the modes to the online menu and quick match, into a room of the room
// service, and with the room into its arena, where the driving autopilot
// takes the car. It prints "room NAME players N" whenever the room or its
// head count changes and "scene NAME" when a scene loads, and keeps going
// until the run's time is up. Alone in its room it leaves and tries again a
// couple of times (two walkers started together could each have made a room
// of their own), then waits out the lobby's offline fallback.
#include <string>

#include "math/Random.h"
#include "menus/MenuAutopilot.h"

namespace wv {

class RoomsAutopilot : public MenuAutopilot {
 public:
  int retries = 2;             // times it leaves a room it is alone in
  float aloneSeconds = 3.5f;   // how long it waits for company before that (plus up to 2 s)
  float startJitter = 2.5f;    // up to this many seconds before the first quick match

  void LateUpdate() override;

 protected:
  Routine Walk() override;

 private:
  // One quick match: into a room; alone there (and `mayLeave`), out again
  // after a while. `settled` when the walk goes on from this room (or arena).
  Routine QuickMatch(bool mayLeave, bool& settled);
  std::string roomLine_;
  RandomStream own_;
};

}  // namespace wv
