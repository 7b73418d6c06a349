#include "online/RoomsAutopilot.h"

#include <unistd.h>

#include <chrono>

#include "core/Engine.h"
#include "core/Text.h"
#include "core/Time.h"
#include "math/Random.h"
#include "menus/MainMenuManager.h"
#include "profile/ProfileRecords.h"
#include "rooms/RoomClient.h"

namespace wv {
namespace {

bool InMenuScene() {
  Scene* s = SceneManager::GetActiveScene();
  return s && s->name() == "UIScene";
}

int PlayersInRoom() {
  RoomClient* c = RoomClient::Main();
  return c && c->inRoom() ? static_cast<int>(c->playerList().size()) : 0;
}

}  // namespace

void RoomsAutopilot::LateUpdate() {
  MenuAutopilot::LateUpdate();
  RoomClient* c = RoomClient::Main();
  if (!c || !c->inRoom() || !c->currentRoom()) return;
  std::string line = "room " + c->currentRoom()->name() + " players " + Str(PlayersInRoom());
  if (line != roomLine_) {
    roomLine_ = line;
    say(line);
  }
}

Routine RoomsAutopilot::Walk() {
  WaitUntil wait1{[] { return MainMenuManager::Instance != nullptr && Profile() != nullptr; }};
  co_await wait1;
  co_await Wait(0.5f);
  const std::string dialogs = "Canvas/Dialogs/", panels = "Canvas/Panels/";
  if (visible(dialogs + "PlayerName")) co_await Click(dialogs + "PlayerName/Box/Close");
  co_await Click(panels + "MainMenu/Play");
  if (!failed()) co_await Click(panels + "Garage/Play");
  if (!failed()) co_await Click(panels + "Modes/Online");
  if (failed()) co_return finish();
  // Walkers started together would otherwise ask at the same moment and
  // each make a room: a delay of this process's own.
  own_.Seed(static_cast<uint32_t>(getpid()) * 2654435761u ^
            static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  co_await Wait(own_.Range(0.0f, startJitter));
  // The tries, one after the other. (Waits here are named objects: GCC 12
  // destroys a temporary awaited in some statements twice.)
  bool settled = false;
  co_await QuickMatch(retries > 0, settled);
  if (!settled && !failed()) co_await QuickMatch(retries > 1, settled);
  if (!settled && !failed()) co_await QuickMatch(false, settled);
  if (failed()) co_return finish();
  // Into the arena with the room (or offline with the bots).
  float until = Time::realtimeSinceStartup() + 60;
  WaitUntil wait2{[until] { return !InMenuScene() || Time::realtimeSinceStartup() > until; }};
  co_await wait2;
  if (InMenuScene()) {
    fail("the room's arena did not load");
    co_return finish();
  }
  // From here the driving autopilot has the car until the run's time is up.
}

Routine RoomsAutopilot::QuickMatch(bool mayLeave, bool& settled) {
  const std::string panels = "Canvas/Panels/";
  co_await Click(panels + "OnlineModes/QuickMatch");
  if (failed()) co_return;
  float until = Time::realtimeSinceStartup() + 30;
  WaitUntil wait3{[until] { return PlayersInRoom() > 0 || !InMenuScene() || Time::realtimeSinceStartup() > until; }};
  co_await wait3;
  if (!InMenuScene()) {
    settled = true;
    co_return;
  }
  if (PlayersInRoom() == 0) {
    fail("no room after quick match");
    co_return;
  }
  if (!mayLeave) {
    settled = true;
    co_return;
  }
  float alone = Time::realtimeSinceStartup() + aloneSeconds + own_.Range(0.0f, 2.0f);
  WaitUntil wait4{[alone] { return PlayersInRoom() != 1 || !InMenuScene() || Time::realtimeSinceStartup() > alone; }};
  co_await wait4;
  if (PlayersInRoom() != 1 || !InMenuScene()) {
    settled = true;
    co_return;
  }
  say("alone in the room: trying again");
  co_await Click(panels + "Lobby/Leave");
  if (failed()) co_return;
  float back = Time::realtimeSinceStartup() + 10;
  std::string modes = panels + "OnlineModes/QuickMatch";
  WaitUntil wait5{[this, back, modes] {
    return (PlayersInRoom() == 0 && visible(modes)) || Time::realtimeSinceStartup() > back;
  }};
  co_await wait5;
}

}  // namespace wv
