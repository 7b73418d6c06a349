#pragma once
// The engine service behind Input: at each frame start it reads the window's
// events (when a window exists) and applies them with the injected ones.
#include <memory>

#include "core/Engine.h"

namespace wv {

class SdlInputSource;

class InputService : public EngineService {
 public:
  explicit InputService(bool useWindowEvents);
  ~InputService() override;
  void OnFrameBegin() override;
  void OnShutdown() override;

 private:
  std::unique_ptr<SdlInputSource> sdl_;
};

}  // namespace wv
