#include "app/wreckvale/Modules.h"

namespace wv::app {

void RegisterModules() {
  // Each module registers its component types here, lowest layer first.
}

void InstallServices(Engine& engine, const RunOptions& options) {
  (void)engine;
  (void)options;
}

}  // namespace wv::app
