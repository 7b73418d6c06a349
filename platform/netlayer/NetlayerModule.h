#pragma once
// The host/client layer's registration and installation.
namespace wv {

class Engine;
class NetLayer;

// Registers NetworkIdentity (scene files give it a sceneId).
void RegisterNetlayerTypes();
// Installs the layer into an engine (once) and reads its limits from the settings net.*.
NetLayer* InstallNetlayer(Engine& engine);

}  // namespace wv
