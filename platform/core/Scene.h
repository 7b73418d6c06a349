#pragma once
// A loaded scene: its root objects in order and its scene-wide settings
// (sky, ambient light, fog: read by the renderer).
#include <string>
#include <vector>

#include "core/Value.h"

namespace wv {

class SceneObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<SceneObject*>& rootObjects() const { return roots_; }
  bool isLoaded() const { return loaded_; }
  // The "settings" object of the scene file (empty for scenes built in code).
  const Value& settings() const { return settings_; }
  Value& settings() { return settings_; }
  // Bumps each time a scene is loaded, so services can tell scenes apart.
  uint64_t serial() const { return serial_; }

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Transform;
  friend class SceneBuilder;
  std::string name_;
  std::vector<SceneObject*> roots_;
  Value settings_;
  bool loaded_ = false;
  uint64_t serial_ = 0;
};

}  // namespace wv
