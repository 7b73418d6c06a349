#include "app/wreckvale/Modules.h"

#include "audio/AudioModule.h"
#include "input/Input.h"
#include "render/Renderer.h"
#include "profile/ProfileModule.h"
#include "ui/Ui.h"
#include "profile/ProfileModule.h"

namespace wv::app {

void RegisterModules() {
  // Each module registers its component types here, lowest layer first.
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterUiTypes();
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
  // After input and the renderer: the UI reads the frame's input and draws as an overlay.
  InstallUi(engine);
}

}  // namespace wv::app
