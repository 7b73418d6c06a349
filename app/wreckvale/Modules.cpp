#include "app/wreckvale/Modules.h"

#include "audio/AudioModule.h"

namespace wv::app {

void RegisterModules() {
  // Each module registers its component types here, lowest layer first.
  RegisterAudioTypes();
}

void InstallServices(Engine& engine, const RunOptions& options) {
  InstallAudio(engine, options.headless);
}

}  // namespace wv::app
