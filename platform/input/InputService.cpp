/*
 * Polls the window before starting the input frame, so window events that Poll queues are applied
 * in that same frame, after those injected earlier.
 */
#include "input/InputService.h"

#include "input/InputState.h"
#include "input/SdlInputSource.h"

namespace wv {

InputService::InputService(bool useWindowEvents) {
  if (useWindowEvents) sdl_ = std::make_unique<SdlInputSource>();
  // The state is shared by the whole process, so anything left from before this service is
  // dropped.
  InputState::Get().Clear();
}

// Defined here because unique_ptr needs the complete SdlInputSource type to delete it, and the
// header only declares it.
InputService::~InputService() = default;

void InputService::OnFrameBegin() {
  if (sdl_) sdl_->Poll();
  InputState::Get().BeginFrame();
}

void InputService::OnShutdown() { sdl_.reset(); }

void InstallInput(Engine& engine) { engine.AddService(std::make_unique<InputService>(!engine.headless())); }

}  // namespace wv
