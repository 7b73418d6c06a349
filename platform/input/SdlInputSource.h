#pragma once
// Reads SDL's event queue (keyboard, mouse, touch, game controllers, the
// accelerometer, window close and app background events) and turns it into
// Input injections. Only used when the renderer has opened an SDL window.
#include <cstdint>
#include <map>

namespace wv {

class SdlInputSource {
 public:
  SdlInputSource();
  ~SdlInputSource();
  void Poll();

 private:
  void openControllers();
  void closeController(int32_t instanceId);
  void readAccelerometer();

  bool controllersReady_ = false;
  bool sensorsReady_ = false;
  std::map<int32_t, void*> controllers_;  // SDL_GameController* by joystick instance id
  void* accelerometer_ = nullptr;         // SDL_Sensor*
};

}  // namespace wv
