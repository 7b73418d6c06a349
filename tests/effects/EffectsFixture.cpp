/*
 * Sets up the world for the effect tests and puts shared settings back afterwards. The constructor
 * registers the component types and installs the services on the engine before a test loads its
 * scene.
 */
#include "EffectsFixture.h"

#include "audio/AudioModule.h"
#include "combat/CombatModule.h"
#include "core/Time.h"
#include "destructible/Destructible.h"
#include "effects/EffectsModule.h"
#include "input/Input.h"
#include "physics/PhysicsService.h"
#include "render/Renderer.h"
#include "tween/TweenModule.h"
#include "ui/Ui.h"
#include "vehicle/VehicleModule.h"
#include "vehicle/VehicleSettings.h"

namespace wv::test {

EffectsTest::EffectsTest() {
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterUiTypes();
  RegisterVehicleTypes();
  RegisterDestructibleTypes();
  RegisterCombatTypes();
  RegisterTweenTypes();
  RegisterEffectsTypes();
  InstallInput(world.engine());
  InstallPhysics(world.engine());
  InstallRenderer(world.engine(), RenderOptions{});
  InstallUi(world.engine());
  VehicleSettings::Reset();
  Input::Reset();
}

EffectsTest::~EffectsTest() {
  // The constructor resets the vehicle settings and input but not the time scale, so a test that
  // slows the clock relies on this line.
  Time::SetTimeScale(1);
  VehicleSettings::Reset();
  Input::Reset();
}

bool EffectsTest::LoadObjects(const std::string& objects) { return world.Load("{\"objects\": [" + objects + "]}"); }

}  // namespace wv::test
