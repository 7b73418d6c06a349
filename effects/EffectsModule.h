#pragma once
namespace wv {
// Registers the effect and scene-prop component types.
void RegisterEffectsTypes();
}  // namespace wv
