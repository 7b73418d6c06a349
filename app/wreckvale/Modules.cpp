#include "app/wreckvale/Modules.h"

#include "audio/AudioModule.h"
#include "input/Input.h"
#include "render/Renderer.h"
#include "profile/ProfileModule.h"

namespace wv::app {

void RegisterModules() {
  // Each module registers its component types here, lowest layer first.
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterProfileTypes();
}

void InstallServices(Engine& engine, const RunOptions& options) {
  // Input first: its frame-begin reads the window's events before anything else runs.
  InstallInput(engine);
  RenderOptions render;
  render.headless = options.headless;
  render.width = options.width;
  render.height = options.height;
  InstallRenderer(engine, render);
  InstallAudio(engine, options.headless);
}

}  // namespace wv::app
