#include "netlayer/NetlayerModule.h"

#include "core/Engine.h"
#include "core/Settings.h"
#include "core/TypeRegistry.h"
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
  if (NetLayer* existing = engine.GetService<NetLayer>()) return existing;
  auto layer = std::make_unique<NetLayer>();
  NetLimits limits;
  limits.messagesPerSecond = Settings::GetFloat("net.maxMessagesPerSecond", static_cast<float>(limits.messagesPerSecond));
  limits.bytesPerSecond = Settings::GetFloat("net.maxBytesPerSecond", static_cast<float>(limits.bytesPerSecond));
  limits.maxOffences = Settings::GetFloat("net.maxRefusals", static_cast<float>(limits.maxOffences));
  limits.connectSeconds = Settings::GetFloat("net.connectSeconds", static_cast<float>(limits.connectSeconds));
  layer->SetLimits(limits);
  NetLayer* out = layer.get();
  engine.AddService(std::move(layer));
  return out;
}

}  // namespace wv
