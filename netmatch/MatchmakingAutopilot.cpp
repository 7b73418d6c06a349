/*
 * Plays through the menus by injected mouse input and logs what it sees. Walk runs the fixed list
 * of clicks, and Click waits for adverts to pass and for its widget to appear before pressing.
 * Independently of that, LateUpdate compares scene, panel, popup and lobby counts with the last
 * reported values and prints only changes. A click that cannot be made goes through fail(), which
 * sets failed_ and quits with code 1.
 */
#include "netmatch/MatchmakingAutopilot.h"

#include "adsdk/HouseAdService.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "core/Time.h"
#include "core/TypeRegistry.h"
#include "input/Input.h"
#include "menus/MainMenuManager.h"
#include "profile/ProfileRecords.h"
#include "netmatch/LobbyInfoPanel.h"
#include "netmatch/LobbyNetworkPlayer.h"
#include "netmatch/NetworkManager.h"
#include "ui/Text.h"
#include "ui/UiDriver.h"

namespace wv {
namespace {

// Falls back to the number when the enum is not registered or the value has no name.
std::string PanelName(MenuNames value) {
  std::string n;
  if (const EnumInfo* e = TypeRegistry::Get().FindEnum(typeid(MenuNames)); e && e->NameOf(static_cast<int64_t>(value), n))
    return n;
  return Str(static_cast<int>(value));
}

}  // namespace

void MatchmakingAutopilot::Awake() { SurviveSceneLoads(gameObject()); }

void MatchmakingAutopilot::Start() { StartCoroutine(Walk()); }

void MatchmakingAutopilot::say(const std::string& line) {
  if (!out) return;
  std::fprintf(out, "autopilot: %s\n", line.c_str());
  // Flushed line by line, so a reader on a pipe sees each line at once and nothing is lost if the
  // process is killed.
  std::fflush(out);
}

void MatchmakingAutopilot::fail(const std::string& why) {
  failed_ = true;
  say("stopped: " + why);
  Application::Quit(1);
}

bool MatchmakingAutopilot::visible(std::string_view path) const {
  Vector2 at;
  return UiDriver::CenterOf(path, at);
}

void MatchmakingAutopilot::LateUpdate() {
  Scene* s = SceneManager::GetActiveScene();
  std::string scene = s ? s->name() : "";
  if (scene != scene_) {
    scene_ = scene;
    // Forgetting the panel makes it be reported again in the new scene, even if it is the same
    // one.
    panel_.clear();
    say("scene " + scene);
  }
  if (MainMenuManager* m = MainMenuManager::Instance) {
    std::string panel = PanelName(m->currentMenuName);
    if (panel != panel_) {
      panel_ = panel;
      say("panel " + panel);
    }
    std::string popup;
    if (m->m_InfoPanel && m->m_InfoPanel->activeInHierarchy())
      if (auto* info = m->m_InfoPanel->GetComponent<LobbyInfoPanel>(); info && info->m_InfoText)
        popup = info->m_InfoText->text;
    if (popup != popup_) {
      if (!popup.empty()) say("popup " + popup);
      // The empty text is stored too, so a popup that closes and returns with the same words is
      // printed again.
      popup_ = popup;
    }
  }
  NetworkManager* nm = NetworkManager::s_Instance;
  if (nm && nm->state != NetworkState::Inactive && scene == NetworkManager::s_LobbySceneName) {
    int players = 0, ready = 0;
    for (auto& p : nm->connectedPlayers)
      if (p) {
        ++players;
        if (p->ready()) ++ready;
      }
    // No players at all is neither printed nor stored. Going from 1 player, 0 ready to 2 and 0,
    // then 2 and 1, prints three lines.
    if (players > 0 && (players != players_ || ready != ready_)) {
      players_ = players;
      ready_ = ready;
      say("lobby players " + Str(players) + " ready " + Str(ready));
    }
  }
}

namespace {

// An advert on screen, or the dialog that announces one.
bool AdvertShowing() {
  HouseAdService* ads = HouseAdService::Get();
  MainMenuManager* m = MainMenuManager::Instance;
  return (ads && ads->isShowing()) || (m && m->isSubMenuVisible && m->currentSubMenu == SubMenuNames::VIEWING_AD);
}

}  // namespace

Routine MatchmakingAutopilot::WaitOutAdverts() {
  // The mode panel may open one; another may follow the dialog a frame later.
  float until = Time::realtimeSinceStartup() + 30;
  do {
    co_await WaitUntil{[until] { return !AdvertShowing() || Time::realtimeSinceStartup() > until; }};
    co_await WaitForRealSeconds{0.25f};
  } while (AdvertShowing() && Time::realtimeSinceStartup() <= until);
}

// Gives up silently after 10 seconds; Click looks the widget up again and reports the failure. The
// path is taken by value because the wait refers to it across frames, when a caller's temporary
// could be gone.
Routine MatchmakingAutopilot::WaitForWidget(std::string path) {
  float until = Time::realtimeSinceStartup() + 10;
  co_await WaitUntil{[&] {
    Vector2 at;
    return UiDriver::CenterOf(path, at) || Time::realtimeSinceStartup() > until;
  }};
}

Routine MatchmakingAutopilot::Click(std::string path) {
  co_await WaitOutAdverts();
  co_await WaitForWidget(path);
  Vector2 at;
  std::string error;
  if (!UiDriver::CenterOf(path, at, &error)) {
    fail("cannot click " + path + ": " + error);
    co_return;
  }
  std::string reached = UiDriver::DescribeAt(at);
  // Whatever lies on top at that point must have a description starting with the path. A child of
  // the button, such as ".../Play/Label", passes, while a dialog covering it fails.
  if (reached.rfind(path, 0) != 0) {
    fail("cannot click " + path + ": " + (reached.empty() ? std::string("nothing there") : reached) + " is on top");
    co_return;
  }
  say("click " + path);
  Input::InjectMouseMove(at);
  Input::InjectMouseButton(0, true);
  // Press and release fall in different frames, so the UI can see the button held before it goes
  // up.
  co_await NextFrame{};
  Input::InjectMouseButton(0, false);
  co_await NextFrame{};
  co_await NextFrame{};
  co_await WaitForRealSeconds{pause};
}

Routine MatchmakingAutopilot::Walk() {
  co_await WaitUntil{[] { return MainMenuManager::Instance != nullptr && Profile() != nullptr; }};
  co_await WaitForRealSeconds{0.5f};  // the name prompt of a new player comes up after 0.1 s
  const std::string dialogs = "Canvas/Dialogs/";
  if (visible(dialogs + "PlayerName")) co_await Click(dialogs + "PlayerName/Box/Close");
  for (const char* step : {"Canvas/Panels/MainMenu/Play", "Canvas/Panels/Garage/Play", "Canvas/Panels/Modes/Online",
                           "Canvas/Panels/OnlineModes/HostMatch/Strip/QuickMatch"}) {
    co_await Click(step);
    // The co_return inside Click ends only Click, so the walk has to check the flag itself.
    if (failed_) co_return;
    MainMenuManager* m = MainMenuManager::Instance;
    if (m && m->isSubMenuVisible && m->currentSubMenu == SubMenuNames::NO_INTERNET) {
      fail("no internet connection (network.reachability)");
      co_return;
    }
  }
  // Reached only after the last of the four steps has been clicked without a failure.
  quickMatch_ = true;
}

}  // namespace wv
