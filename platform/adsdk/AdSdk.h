#pragma once
// Entry points of the advert SDK layer.
namespace wv {

class Engine;

// Registers the house-ad panel and banner components and the SDK enumerations.
void RegisterAdSdkTypes();
// Adds the house-ad service that both SDK facades run on. Without it adverts
// are not supported: nothing loads and every show fails.
void InstallAdSdk(Engine& engine);

}  // namespace wv
