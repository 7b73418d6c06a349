#pragma once
// The sun's shadow box for one view: an orthographic box along the light that
// holds a sphere round the nearest `distance` metres of the view. The sphere's
// size depends only on the lens, so turning the camera never changes the box,
// and its centre moves in whole shadow-map texels, so shadow edges stay put
// while the camera moves instead of crawling from frame to frame.
#include "math/Matrix4x4.h"
#include "math/Vector3.h"

namespace wv {

struct ShadowFitInput {
  Vector3 eye, forward;     // the camera
  float fieldOfView = 60;   // vertical, degrees
  float aspect = 16.0f / 9.0f;
  float nearPlane = 0.3f;
  float distance = 50;      // metres of the view that get shadows
  Vector3 lightDir{0, -1, 0};  // the way the light travels
  int resolution = 1024;    // shadow map side in texels
  float casterReach = 80;   // metres towards the sun beyond the sphere that still cast into it
};

struct ShadowFit {
  Matrix4x4 viewProj;  // world to the shadow map's clip space
  Vector3 centre;      // the sphere's centre (after snapping)
  float radius = 0;
  float texel = 0;     // metres per shadow-map texel
};

ShadowFit FitSunShadow(const ShadowFitInput& in);

}  // namespace wv
