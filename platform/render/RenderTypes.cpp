// Registration of the render layer's component types, data structs, enums
// and asset loaders.
#include "core/TypeRegistry.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/Material.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "render/Sprite.h"

namespace wv {

void RegisterRenderTypes() {
  RegisterPictureLoaders();
  RegisterMaterialAndMeshLoaders();
  auto& reg = TypeRegistry::Get();

  reg.EnumType<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                      {"SolidColor", CameraClearFlags::SolidColor},
                                                      {"Depth", CameraClearFlags::Depth},
                                                      {"Nothing", CameraClearFlags::Nothing}});
  reg.ComponentType<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("cullingMask", &Camera::cullingMask)
      .field("layerCullDistances", &Camera::layerCullDistances)
      .field("rect", &Camera::rect);

  reg.ComponentType<MeshFilter>("MeshFilter").field("mesh", &MeshFilter::mesh);

  reg.ComponentType<Drawable>("Drawable").field("castShadows", &Drawable::castShadows);
  reg.ComponentType<MeshRenderer>("MeshRenderer").base<Drawable>().field("material", &MeshRenderer::sharedMaterial);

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
  reg.StructType<ParticleBurst>("ParticleBurst").field("time", &ParticleBurst::time).field("count", &ParticleBurst::count);
  reg.ComponentType<ParticleSystem>("ParticleSystem")
      .base<Drawable>()
      .field("duration", &ParticleSystem::duration)
      .field("loop", &ParticleSystem::loop)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("startLifetime", &ParticleSystem::startLifetime)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("startSize", &ParticleSystem::startSize)
      .field("endSize", &ParticleSystem::endSize)
      .field("startColor", &ParticleSystem::startColor)
      .field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .field("rateOverTime", &ParticleSystem::rateOverTime)
      .field("bursts", &ParticleSystem::bursts)
      .field("emissionEnabled", &ParticleSystem::emissionEnabled)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("gravityModifier", &ParticleSystem::gravityModifier)
      .field("shape", &ParticleSystem::shape)
      .field("shapeAngle", &ParticleSystem::shapeAngle)
      .field("shapeRadius", &ParticleSystem::shapeRadius)
      .field("material", &ParticleSystem::material)
      .field("randomSeed", &ParticleSystem::randomSeed)
      .method("Play", &ParticleSystem::Play)
      .method("Stop", &ParticleSystem::Stop)
      .method("Clear", &ParticleSystem::Clear)
      .method("Emit", &ParticleSystem::Emit);
}

}  // namespace wv
