#pragma once
// Entry points of the UI module.
namespace wv {

class Engine;

// Registers the UI component types, their data structs and enumerations.
void RegisterUiTypes();
// Adds the UI system to `engine` and draws it as an overlay. Call after
// InstallInput (the UI reads the frame's input) and InstallRenderer (without
// a renderer the UI still lays out and takes input, but nothing draws it).
void InstallUi(Engine& engine);

}  // namespace wv
