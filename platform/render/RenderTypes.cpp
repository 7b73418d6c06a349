// Registration of the render layer's component types, data structs, enums
// and asset loaders.
#include <cmath>
#include <string>

#include "core/TypeRegistry.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/Material.h"
#include "render/MeshHolder.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/TrailRenderer.h"

namespace wv {

// Ties the names used by the type registry to the C++ members behind them. The member pointers are
// checked by the compiler, but the quoted names are not: renaming a member leaves its registered
// name as it was, and a new member stays unregistered until it gets a line here. Loaders go first,
// then each enum or struct ahead of the component whose fields use it.
void RegisterRenderTypes() {
  RegisterPictureLoaders();
  RegisterMaterialAndMeshLoaders();
  auto& reg = TypeRegistry::Get();

  // These are the camera's own clear modes, a separate enum from the backend's ClearMode, whose
  // names differ (SolidColor, DepthOnly).
  reg.EnumType<CameraClear>("CameraClear", {{"Sky", CameraClear::Sky},
                                                      {"Color", CameraClear::Color},
                                                      {"Depth", CameraClear::Depth},
                                                      {"Nothing", CameraClear::Nothing}});
  reg.ComponentType<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearPlane", &Camera::nearPlane)
      .field("farPlane", &Camera::farPlane)
      .field("depth", &Camera::depth)
      .field("clear", &Camera::clear)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("layerMask", &Camera::layerMask)
      .field("layerDrawDistances", &Camera::layerDrawDistances)
      .field("rect", &Camera::rect);

  // MeshRenderer reads this component from the same object, so an object needs both for its mesh
  // to be drawn.
  reg.ComponentType<MeshHolder>("MeshHolder")
      .field("mesh", &MeshHolder::mesh)
      .field("lodMesh", &MeshHolder::lodMesh)
      .field("lodDistance", &MeshHolder::lodDistance);

  // Registered ahead of MeshRenderer and ParticleSystem, which name it as their base and so do not
  // list castShadows themselves.
  reg.ComponentType<Drawable>("Drawable").field("castShadows", &Drawable::castShadows);
  // The registered name is "material" although the member is materialAsset. It is the shared
  // asset; the private copy made by ownMaterial() is runtime state and is not registered.
  reg.ComponentType<MeshRenderer>("MeshRenderer").base<Drawable>().field("material", &MeshRenderer::materialAsset);

  reg.EnumType<LightType>("LightType",
                          {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
  reg.EnumType<LightShadows>("LightShadows",
                             {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
  reg.ComponentType<Light>("Light")
      .field("type", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("shadows", &Light::shadows);

  reg.EnumType<ParticleShape>("ParticleShape", {{"Point", ParticleShape::Point},
                                                {"Sphere", ParticleShape::Sphere},
                                                {"Cone", ParticleShape::Cone}});
  // The element type of ParticleSystem's bursts. Simulate walks that list in order and waits at
  // the first burst not yet due, so the entries need ascending times.
  reg.StructType<ParticleBurst>("ParticleBurst").field("time", &ParticleBurst::time).field("count", &ParticleBurst::count);
  // Covers the settings only; clock, carry and live particles are private state. Of the methods,
  // the four registered here take no argument or a single count, while EmitAt and Simulate are
  // left to C++ callers. Both randomSeed and autoPlay are read in Awake, so a seed set after that
  // has no effect on the stream.
  reg.ComponentType<ParticleSystem>("ParticleSystem")
      .base<Drawable>()
      .field("duration", &ParticleSystem::duration)
      .field("loop", &ParticleSystem::loop)
      .field("autoPlay", &ParticleSystem::autoPlay)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("size", &ParticleSystem::size)
      .field("endSize", &ParticleSystem::endSize)
      .field("color", &ParticleSystem::color)
      .field("colorOverLife", &ParticleSystem::colorOverLife)
      .field("emissionRate", &ParticleSystem::emissionRate)
      .field("bursts", &ParticleSystem::bursts)
      .field("emissionEnabled", &ParticleSystem::emissionEnabled)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("gravityScale", &ParticleSystem::gravityScale)
      .field("drag", &ParticleSystem::drag)
      .field("sizeRandom", &ParticleSystem::sizeRandom)
      .field("lifetimeRandom", &ParticleSystem::lifetimeRandom)
      .field("speedRandom", &ParticleSystem::speedRandom)
      .field("spinSpeed", &ParticleSystem::spinSpeed)
      .field("stretch", &ParticleSystem::stretch)
      .field("shape", &ParticleSystem::shape)
      .field("shapeAngle", &ParticleSystem::shapeAngle)
      .field("shapeRadius", &ParticleSystem::shapeRadius)
      .field("material", &ParticleSystem::material)
      .field("randomSeed", &ParticleSystem::randomSeed)
      .method("Play", &ParticleSystem::Play)
      .method("Stop", &ParticleSystem::Stop)
      .method("Clear", &ParticleSystem::Clear)
      .method("Emit", &ParticleSystem::Emit);

  // The validator returns the first problem it finds as text, and an empty string when the values
  // are acceptable.
  reg.ComponentType<TrailRenderer>("TrailRenderer")
      .field("time", &TrailRenderer::time)
      .field("startWidth", &TrailRenderer::startWidth)
      .field("endWidth", &TrailRenderer::endWidth)
      .field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .field("maxPoints", &TrailRenderer::maxPoints)
      .field("emitting", &TrailRenderer::emitting)
      .field("colorOverLife", &TrailRenderer::colorOverLife)
      .method("Clear", &TrailRenderer::Clear)
      .validate([](const TrailRenderer& t) -> std::string {
        // The isfinite test is needed beside the comparison: NaN <= 0 is false, and infinity is
        // above 0, so both would otherwise pass.
        if (!std::isfinite(t.time) || t.time <= 0) return "time must be a number of seconds above 0";
        // Zero is allowed here, unlike for time, so a trail may taper to an endWidth of 0.
        for (float v : {t.startWidth, t.endWidth, t.minVertexDistance})
          if (!std::isfinite(v) || v < 0) return "startWidth, endWidth and minVertexDistance must be numbers of at least 0";
        // Two points are the fewest that span a segment.
        if (t.maxPoints < 2) return "maxPoints must be at least 2";
        return {};
      });
}

}  // namespace wv
