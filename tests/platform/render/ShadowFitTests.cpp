// The sun's shadow box: it holds the shadowed part of the view, keeps its size
// while the camera turns, and moves in whole texels while the camera moves.
#include <gtest/gtest.h>

#include <cmath>

#include "math/Matrix4x4.h"
#include "math/Quaternion.h"
#include "render/ShadowFit.h"

namespace wv {
namespace {

// The eight corners of the view between the near plane and `distance`.
std::vector<Vector3> SliceCorners(const ShadowFitInput& in) {
  Quaternion q = Quaternion::LookRotation(in.forward);
  float t = std::tan(in.fieldOfView * 0.5f * 3.14159265f / 180);
  std::vector<Vector3> out;
  for (float z : {in.nearPlane, in.distance})
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) out.push_back(in.eye + q * Vector3{sx * t * in.aspect * z, sy * t * z, z});
  return out;
}

// Where a world point lands in the shadow map, in texels.
Vector3 Texel(const ShadowFit& fit, int res, Vector3 world) {
  Vector3 ndc = fit.viewProj.MultiplyPoint(world);
  return {(ndc.x * 0.5f + 0.5f) * res, (ndc.y * 0.5f + 0.5f) * res, ndc.z};
}

ShadowFitInput Lens(float fov, float aspect, float distance, Vector3 light) {
  ShadowFitInput in;
  in.eye = {3, 2, -7};
  in.forward = Vector3{0.2f, -0.25f, 1}.normalized();
  in.fieldOfView = fov;
  in.aspect = aspect;
  in.distance = distance;
  in.lightDir = light.normalized();
  in.resolution = 2048;
  return in;
}

TEST(ShadowFitTest, TheBoxHoldsTheShadowedSliceOfTheView) {
  struct Case {
    float fov, aspect, distance;
    Vector3 light;
  };
  for (const Case& c : {Case{60, 16.0f / 9, 90, {0.3f, -1, 0.4f}}, Case{34, 16.0f / 9, 24, {0.5f, -0.8f, 0.3f}},
                        Case{90, 1, 40, {0, -1, 0}}, Case{20, 2.5f, 200, {-0.9f, -0.2f, 0.1f}}}) {
    SCOPED_TRACE("fov " + std::to_string(c.fov) + " distance " + std::to_string(c.distance));
    ShadowFitInput in = Lens(c.fov, c.aspect, c.distance, c.light);
    ShadowFit fit = FitSunShadow(in);
    for (Vector3 p : SliceCorners(in)) {
      Vector3 ndc = fit.viewProj.MultiplyPoint(p);
      EXPECT_LE(std::fabs(ndc.x), 1.0001f);
      EXPECT_LE(std::fabs(ndc.y), 1.0001f);
      EXPECT_LE(std::fabs(ndc.z), 1.0001f);
    }
    // Casters up to casterReach towards the sun still land in the map.
    Vector3 above = fit.centre - in.lightDir * (fit.radius + in.casterReach * 0.9f);
    EXPECT_LE(std::fabs(fit.viewProj.MultiplyPoint(above).z), 1.0001f);
    EXPECT_NEAR(fit.texel, 2 * fit.radius / 2048, 1e-4f);
  }
}

TEST(ShadowFitTest, TurningTheCameraKeepsTheBoxAndMovingItShiftsWholeTexels) {
  ShadowFitInput in = Lens(60, 16.0f / 9, 90, {0.3f, -1, 0.4f});
  ShadowFit first = FitSunShadow(in);
  // Turned every way, the box keeps its size.
  for (float yaw : {0.0f, 37.0f, 90.0f, 181.0f, 300.0f}) {
    ShadowFitInput turned = in;
    turned.forward = Quaternion::Euler(12, yaw, 0) * Vector3::forward();
    EXPECT_FLOAT_EQ(FitSunShadow(turned).radius, first.radius) << yaw;
  }
  // Moved by small, uneven steps, a point fixed in the world keeps its place
  // within a texel: edges do not crawl.
  Vector3 post{10, 0, 25};
  Vector3 start = Texel(first, in.resolution, post);
  float fx = start.x - std::floor(start.x), fy = start.y - std::floor(start.y);
  for (int k = 1; k <= 12; ++k) {
    ShadowFitInput moved = in;
    moved.eye = in.eye + Vector3{0.013f * k, 0.004f * k, 0.029f * k};
    Vector3 t = Texel(FitSunShadow(moved), in.resolution, post);
    EXPECT_NEAR(t.x - std::floor(t.x), fx, 0.02f) << k;
    EXPECT_NEAR(t.y - std::floor(t.y), fy, 0.02f) << k;
  }
}

TEST(ShadowFitTest, DegenerateInputsStillGiveAUsableBox) {
  ShadowFitInput in = Lens(60, 16.0f / 9, 0, {0, 0, 0});
  in.forward = Vector3::zero();
  in.resolution = 0;
  ShadowFit fit = FitSunShadow(in);
  EXPECT_GT(fit.radius, 0);
  EXPECT_TRUE(std::isfinite(fit.viewProj.at(0, 0)) && std::isfinite(fit.viewProj.at(2, 3)));
  Vector3 ndc = fit.viewProj.MultiplyPoint(in.eye + Vector3::forward() * 0.3f);
  EXPECT_LE(std::fabs(ndc.x), 1.0f);
}

}  // namespace
}  // namespace wv
