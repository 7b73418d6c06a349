/*
 * Polls three keys each frame to change the time scale or to save an image under a name built from
 * the local time.
 */
#include "menus/ScreenShotTaker.h"

#include "core/Application.h"
#include "core/Log.h"
#include "core/Time.h"
#include "input/Input.h"
#include "render/Renderer.h"

namespace wv {

std::string ScreenShotTaker::ScreenshotPath(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char name[32];
  // The pattern gives 19 characters, which fit in the 32 with the terminator. Its finest unit is
  // the second, so two shots within one second get the same path.
  std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S", &local);
  return Application::persistentDataPath() + "/" + name + ".png";
}

void ScreenShotTaker::Update() {
  if (Input::GetKeyDown(KeyCode::P)) {
    Time::SetTimeScale(0.0001f);
  } else if (Input::GetKeyDown(KeyCode::R)) {
    Time::SetTimeScale(1);
  } else if (Input::GetKeyDown(KeyCode::S)) {
    std::string path = ScreenshotPath(std::time(nullptr)), error;
    Renderer* renderer = Renderer::Get();
    if (renderer && renderer->SaveScreenshot(path, 4, &error)) Debug::Log("Screenshot " + path);
    else Debug::LogWarning("Screenshot not saved: " + (renderer ? error : std::string("no renderer")));
  }
}

}  // namespace wv
