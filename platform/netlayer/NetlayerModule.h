#pragma once
// The host/client layer's registration and installation.
#include <cstdint>
#include <string_view>

namespace wv {

class Engine;
class NetLayer;

// Registers NetworkIdentity (scene files give it a sceneId).
void RegisterNetlayerTypes();
// Installs the layer into an engine (once) and reads its limits from the settings net.*.
NetLayer* InstallNetlayer(Engine& engine);

// Network settings read with their range: a port from 0 to 65535, a count or a span of
// seconds above 0. A value outside it is warned about and the fallback is used.
uint16_t PortSetting(std::string_view key, uint16_t fallback);
double PositiveSetting(std::string_view key, double fallback);

}  // namespace wv
