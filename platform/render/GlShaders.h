#pragma once
// GLSL 330 sources of the GL backend's programs. The mesh, particle and sky
// sources have no #version line: the backend puts it, the feature #defines
// and the shared pieces they need (kSkyGradient, kFog) in front.

namespace wv::glsl {

extern const char* const kSkyGradient;
extern const char* const kFog;
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;

}  // namespace wv::glsl
