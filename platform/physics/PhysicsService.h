#pragma once
// The engine service that runs the physics world: one world per scene,
// stepped by the engine's physics step; contacts and triggers are sent after
// each step.
#include <memory>

#include "core/Engine.h"

namespace wv {

namespace detail {
class PhysicsWorld;
}

class PhysicsService : public EngineService {
 public:
  PhysicsService();
  ~PhysicsService() override;

  void OnPhysicsStep(float dt) override;
  void OnAfterPhysicsStep() override;
  void OnSceneUnloaded(Scene& scene) override;

  detail::PhysicsWorld& world() { return *world_; }

 private:
  std::unique_ptr<detail::PhysicsWorld> world_;
};

// Registers the physics component types; adds the physics service to an engine.
void RegisterPhysicsTypes();
void InstallPhysics(Engine& engine);

}  // namespace wv
