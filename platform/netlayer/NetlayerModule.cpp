/*
 * Registers the two network component types and sets up the engine's NetLayer with limits taken
 * from the settings. The limits are read only during installation, so the settings must be loaded
 * before it.
 */
#include "netlayer/NetlayerModule.h"

#include <cmath>
#include <string>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/TypeRegistry.h"
#include "core/Value.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetworkBehaviour.h"
#include "netlayer/NetworkIdentity.h"

namespace wv {

void RegisterNetlayerTypes() {
  auto& r = TypeRegistry::Get();
  r.ComponentType<NetworkIdentity>("NetworkIdentity").field("sceneId", &NetworkIdentity::sceneId);
  r.ComponentType<NetworkBehaviour>("NetworkBehaviour");
}

NetLayer* InstallNetlayer(Engine& engine) {
  // A second call returns the layer already installed and does not read the settings again.
  if (NetLayer* existing = engine.GetService<NetLayer>()) return existing;
  auto layer = std::make_unique<NetLayer>();
  NetLimits limits;
  // The default in NetLimits doubles as the fallback, so a missing key leaves that limit
  // unchanged.
  limits.messagesPerSecond = PositiveSetting("net.maxMessagesPerSecond", limits.messagesPerSecond);
  limits.bytesPerSecond = PositiveSetting("net.maxBytesPerSecond", limits.bytesPerSecond);
  limits.maxOffences = PositiveSetting("net.maxRefusals", limits.maxOffences);
  limits.connectSeconds = PositiveSetting("net.connectSeconds", limits.connectSeconds);
  layer->SetLimits(limits);
  // Taken before the move below, which leaves layer empty.
  NetLayer* out = layer.get();
  engine.AddService(std::move(layer));
  return out;
}

uint16_t PortSetting(std::string_view key, uint16_t fallback) {
  const Value* v = Settings::Find(key);
  if (!v) return fallback;
  // A value that is not a number becomes -1 and so fails the range check; 80.5 fails the floor
  // test, and 0 passes.
  double port = v->isNumber() ? v->asNumber() : -1;
  if (port >= 0 && port <= 65535 && port == std::floor(port)) return static_cast<uint16_t>(port);
  Debug::LogWarning("Setting " + std::string(key) + " needs a port from 0 to 65535; using " + std::to_string(fallback));
  return fallback;
}

double PositiveSetting(std::string_view key, double fallback) {
  // A missing key is silent; only a value that is present but unusable is warned about.
  if (!Settings::Has(key)) return fallback;
  float v = Settings::GetFloat(key, -1);
  if (v > 0) return v;
  Debug::LogWarning("Setting " + std::string(key) + " needs a number above 0; using " + std::to_string(fallback));
  return fallback;
}

}  // namespace wv
