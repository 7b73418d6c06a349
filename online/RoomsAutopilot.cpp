#include "online/RoomsAutopilot.h"

#include <unistd.h>

#include <chrono>

#include "core/Engine.h"
#include "core/Text.h"
#include "core/Time.h"
#include "math/Random.h"
#include "menus/MainMenuManager.h"
#include "menus/ProfileRecords.h"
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
  co_await WaitUntil{[] { return MainMenuManager::Instance != nullptr && Profile() != nullptr; }};
  co_await Wait(0.5f);
  const std::string dialogs = "Canvas/Dialogs/", panels = "Canvas/Panels/";
  if (visible(dialogs + "PlayerName")) co_await Click(dialogs + "PlayerName/Box/Close");
  for (const char* step : {"MainMenu/Play", "Garage/Play", "Modes/Online"}) {
    co_await Click(panels + step);
    if (failed()) co_return finish();
  }
  // Walkers started together would otherwise ask at the same moment and
  // each make a room: a delay of this process's own.
  RandomStream own(static_cast<uint32_t>(getpid()) * 2654435761u ^
                   static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  co_await Wait(own.Range(0.0f, startJitter));
  for (int attempt = 0;; ++attempt) {
    co_await Click(panels + "OnlineModes/QuickMatch");
    if (failed()) co_return finish();
    float until = Time::realtimeSinceStartup() + 30;
    co_await WaitUntil{[&] { return PlayersInRoom() > 0 || !InMenuScene() || Time::realtimeSinceStartup() > until; }};
    if (!InMenuScene()) break;
    if (PlayersInRoom() == 0) {
      fail("no room after quick match");
      co_return finish();
    }
    if (attempt >= retries) break;
    until = Time::realtimeSinceStartup() + aloneSeconds + own.Range(0.0f, 2.0f);
    co_await WaitUntil{[&] { return PlayersInRoom() != 1 || !InMenuScene() || Time::realtimeSinceStartup() > until; }};
    if (PlayersInRoom() != 1 || !InMenuScene()) break;
    say("alone in the room: trying again");
    co_await Click(panels + "Lobby/Leave");
    if (failed()) co_return finish();
    until = Time::realtimeSinceStartup() + 10;
    co_await WaitUntil{[&] {
      return (PlayersInRoom() == 0 && visible(panels + "OnlineModes/QuickMatch")) || Time::realtimeSinceStartup() > until;
    }};
  }
  // Into the arena with the room (or offline with the bots).
  float until = Time::realtimeSinceStartup() + 60;
  co_await WaitUntil{[&] { return !InMenuScene() || Time::realtimeSinceStartup() > until; }};
  if (InMenuScene()) {
    fail("the room's arena did not load");
    co_return finish();
  }
  // From here the driving autopilot has the car until the run's time is up.
}

}  // namespace wv
