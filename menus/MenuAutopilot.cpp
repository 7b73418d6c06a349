/*
 * Drives the menus with injected pointer input and watches them separately: the Walk coroutine
 * clicks, while LateUpdate compares the scene, panel, dialog, advert and profile with the values
 * last seen and prints the differences. Click returns no status; it records trouble through fail,
 * so Walk tests failed_ between steps and leaves through finish, which prints the verdict and may
 * quit. Widgets are addressed by their path in the UI tree, so renaming an object on such a path
 * stops the walk.
 */
#include "menus/MenuAutopilot.h"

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
#include "ui/UiDriver.h"

namespace wv {
namespace {

// An enum or value the registry does not know is printed as its number, so a missing registration
// makes the output less readable but does not stop the walk.
template <class E>
std::string NameOf(E value) {
  std::string n;
  if (const EnumInfo* e = TypeRegistry::Get().FindEnum(typeid(E)); e && e->NameOf(static_cast<int64_t>(value), n))
    return n;
  return Str(static_cast<int>(value));
}

// The profile figures the walk can change, by name.
std::map<std::string, std::string> Figures() {
  std::map<std::string, std::string> f;
  PlayerDataSerializeable* p = Profile();
  if (!p) return f;
  f["PlayerGold"] = Str(p->PlayerGold);
  f["PlayerCash"] = Str(p->PlayerCash);
  f["Rank"] = Str(p->Rank);
  f["LastUnlockedLevel"] = Str(p->LastUnlockedLevel);
  f["currentSelectLevel"] = Str(p->currentSelectLevel);
  f["CurrentSelectedVehicle"] = Str(p->CurrentSelectedVehicle);
  f["CurrentEnvironment"] = Str(p->CurrentEnvironment);
  f["playerName"] = p->playerName.value_or("");
  if (p->CarsList)
    for (const auto& c : *p->CarsList) {
      if (!c) continue;
      // Makes one group of keys for each car, for example "car 3 locked" and "car 3 Speed", so
      // reportProfile can name the car that changed.
      std::string car = "car " + Str(c->ID) + " ";
      f[car + "locked"] = ToText(c->isLocked);
      f[car + "UpgradeLevel"] = Str(c->UpgradeLevel);
      f[car + "Speed"] = ToText(c->Speed);
    }
  return f;
}

}  // namespace

// The walk continues in the arena and comes back; tied to the menu scene, its coroutine would end
// when level 1 loads.
void MenuAutopilot::Awake() { SurviveSceneLoads(gameObject()); }

void MenuAutopilot::Start() { StartCoroutine(Walk()); }

void MenuAutopilot::say(const std::string& line) {
  if (!out) return;
  std::fprintf(out, "autopilot: %s\n", line.c_str());
  // Flushed line by line, so the last step reached is visible even if the game stops abruptly.
  std::fflush(out);
}

void MenuAutopilot::fail(const std::string& why) {
  failed_ = true;
  say("stopped: " + why);
}

bool MenuAutopilot::visible(std::string_view path) const {
  Vector2 at;
  return UiDriver::CenterOf(path, at);
}

void MenuAutopilot::LateUpdate() {
  Scene* s = SceneManager::GetActiveScene();
  std::string scene = s ? s->name() : "";
  // Forgetting the panel and dialog on a scene change makes them print again on return, even when
  // they are the same as before.
  if (scene != scene_) {
    scene_ = scene;
    panel_.clear();
    dialog_.clear();
    say("scene " + scene);
  }
  MainMenuManager* m = MainMenuManager::Instance;
  // Without a menu the profile is not compared either, so everything an arena run changed is
  // reported at once when the menus are back.
  if (!m) return;
  std::string panel = NameOf(m->currentMenuName);
  if (panel != panel_) {
    panel_ = panel;
    say("panel " + panel);
  }
  bool advert = HouseAdService::Get() && HouseAdService::Get()->isShowing();
  if (advert != advert_) {
    advert_ = advert;
    say(advert ? "advert on screen" : "advert closed");
  }
  // An empty name stands for no dialog, since currentSubMenu keeps the last one after closing.
  // When one dialog replaces another directly, only the new one is printed.
  std::string dialog = m->isSubMenuVisible ? NameOf(m->currentSubMenu) : "";
  if (dialog != dialog_) {
    if (!dialog.empty()) say("dialog " + dialog);
    else say("dialog " + dialog_ + " closed");
    dialog_ = dialog;
  }
  reportProfile();
}

void MenuAutopilot::reportProfile() {
  auto now = Figures();
  // The first filled snapshot is the baseline and prints nothing. Later, gold going from 100 to
  // 150 gives "profile PlayerGold 100 -> 150"; a key absent from the previous snapshot is taken
  // over silently.
  if (figures_.empty()) {
    figures_ = std::move(now);
    return;
  }
  for (auto& [name, value] : now) {
    auto it = figures_.find(name);
    if (it != figures_.end() && it->second != value) say("profile " + name + " " + it->second + " -> " + value);
  }
  figures_ = std::move(now);
}

Routine MenuAutopilot::Wait(float seconds) { co_await WaitForRealSeconds{seconds}; }

bool AdvertOnScreen() {
  HouseAdService* ads = HouseAdService::Get();
  MainMenuManager* m = MainMenuManager::Instance;
  return (ads && ads->isShowing()) || (m && m->isSubMenuVisible && m->currentSubMenu == SubMenuNames::VIEWING_AD);
}

Routine MenuAutopilot::Click(std::string path) {
  // Adverts come first: the walk waits until none has been on screen for a
  // moment (one may follow the dialog announcing it a frame later).
  float until = Time::realtimeSinceStartup() + 30;
  // All rounds share one 30 second limit. When it runs out the click is still tried, and an advert
  // covering the widget is then caught by the check of what lies on top.
  do {
    co_await WaitUntil{[&] { return !AdvertOnScreen() || Time::realtimeSinceStartup() > until; }};
    co_await WaitForRealSeconds{0.25f};
  } while (AdvertOnScreen() && Time::realtimeSinceStartup() <= until);
  Vector2 at;
  std::string error;
  if (!UiDriver::CenterOf(path, at, &error)) {
    fail("cannot click " + path + ": " + error);
    co_return;
  }
  std::string reached = UiDriver::DescribeAt(at);
  // A starts-with test: the topmost object may be the widget itself or something below it in the
  // tree, such as its label. Anything else covering the point stops the walk instead of receiving
  // the click.
  if (reached.rfind(path, 0) != 0) {
    fail("cannot click " + path + ": " + (reached.empty() ? std::string("nothing there") : reached) + " is on top");
    co_return;
  }
  say("click " + path);
  Input::InjectMouseMove(at);
  Input::InjectMouseButton(0, true);
  // Press and release fall in different frames so the UI can see both states; the two frames after
  // the release let the handlers run before the pause starts.
  co_await NextFrame{};
  Input::InjectMouseButton(0, false);
  co_await NextFrame{};
  co_await NextFrame{};
  co_await WaitForRealSeconds{pause};
}

void MenuAutopilot::finish() {
  finished_ = true;
  say(failed_ ? "walk failed" : "walk done");
  if (quitWhenDone) Application::Quit(failed_ ? 1 : 0);
}

Routine MenuAutopilot::Walk() {
  co_await WaitUntil{[] { return MainMenuManager::Instance != nullptr && Profile() != nullptr; }};
  co_await Wait(0.5f);  // the name prompt of a new player comes up after 0.1 s
  const std::string dialogs = "Canvas/Dialogs/", garage = "Canvas/Panels/Garage/";
  if (visible(dialogs + "PlayerName")) co_await Click(dialogs + "PlayerName/Box/Close");
  co_await Click("Canvas/Panels/MainMenu/Play");
  if (failed_) co_return finish();

  // Garage: buy the next car when the gold is there, else upgrade the selected one.
  co_await Click(garage + "Next");
  if (failed_) co_return finish();
  co_await Wait(1.6f);  // browsing waits 1.5 s between cars
  PlayerCar* car = SelectedCar();
  if (car && car->isLocked && Profile()->PlayerGold >= car->UnlockPrice) {
    co_await Click(garage + "Buy");
    if (failed_) co_return finish();
    co_await Click(dialogs + "CarUnlock/Box/Confirm");
  } else {
    if (car && car->isLocked) {
      say("car " + Str(car->ID) + " costs " + Str(car->UnlockPrice) + " gold: back to the car before");
      co_await Click(garage + "Previous");
      if (failed_) co_return finish();
      co_await Wait(1.6f);
    }
    // Read again because stepping back to the car before may have changed the selection.
    car = SelectedCar();
    if (car && !car->isLocked && !car->isFullyUpgraded) {
      co_await Click(garage + "Upgrade");
      if (failed_) co_return finish();
      // The menu has just weighed the price itself, so the dialog it opened tells which button to
      // press; working the price out again here could disagree with it.
      bool affordable = MainMenuManager::Instance->currentSubMenu == SubMenuNames::CAR_UPGRADE_POPUP;
      co_await Click(dialogs + (affordable ? "CarUpgrade/Box/Confirm" : "OutOfCash/Box/Ok"));
    }
  }
  if (failed_) co_return finish();

  co_await Click(garage + "Play");
  if (failed_) co_return finish();
  co_await Click("Canvas/Panels/Modes/Levels");
  if (failed_) co_return finish();
  const std::string level = "Canvas/Panels/Arenas/Levels/Level1/";
  // Level 1 has two alternative buttons, and only the one on screen can be clicked.
  co_await Click(level + (visible(level + "ButtonCurrent") ? "ButtonCurrent" : "Button"));
  if (failed_) co_return finish();

  // Into the arena and back.
  auto sceneIs = [](const std::string& name) {
    Scene* s = SceneManager::GetActiveScene();
    return s && s->name() == name;
  };
  float until = Time::realtimeSinceStartup() + 20;
  // Leaving UIScene is the sign that the level loaded. The time limit keeps a failed load from
  // hanging the walk, and the scene is tested again afterwards to tell the two outcomes apart.
  co_await WaitUntil{[&] { return !sceneIs("UIScene") || Time::realtimeSinceStartup() > until; }};
  if (sceneIs("UIScene")) {
    fail("the arena did not load");
    co_return finish();
  }
  if (arenaReturnsByItself) {
    until = Time::realtimeSinceStartup() + arenaSeconds;
    co_await WaitUntil{[&] { return sceneIs("UIScene") || Time::realtimeSinceStartup() > until; }};
    if (!sceneIs("UIScene")) {
      fail("the arena did not come back to the menus");
      co_return finish();
    }
  } else {
    co_await Wait(1.0f);
    say("back");
    Input::InjectBack();
    until = Time::realtimeSinceStartup() + 3;
    co_await WaitUntil{[&] { return sceneIs("UIScene") || Time::realtimeSinceStartup() > until; }};
    if (!sceneIs("UIScene")) {
      // A missing back control is not counted as a failure: the walk loads the menu scene itself
      // and can still end with status 0.
      say("the arena has no back control: loading UIScene");
      SceneManager::LoadScene("UIScene");
    }
  }
  // The active scene can change before the new menu has run Awake, so the walk waits for the
  // instance, then gives LateUpdate half a second to report the final state.
  co_await WaitUntil{[] { return MainMenuManager::Instance != nullptr; }};
  co_await Wait(0.5f);
  finish();
}

}  // namespace wv
