/*
 * Checks the math library against worked values for scalars, noise, vectors, rotations, matrices,
 * colours, random numbers and curves. Several tests hold a table of inputs and wanted results and
 * run it through one loop, and most vector results go through a shared tolerance helper. Rotations
 * are judged by where they send a direction or by the angle between two quaternions, because
 * different Euler triples can describe the same rotation. The seeded random test is the one place
 * that touches global state, so it sets the seed again before each reading.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/AnimationCurve.h"
#include "math/Color.h"
#include "math/Mathf.h"
#include "math/Matrix4x4.h"
#include "math/Quaternion.h"
#include "math/Random.h"
#include "math/Vector3.h"

using namespace wv;

namespace {

// The tolerance is absolute and applies to each axis by itself, so a failure tells which axis is
// off. Larger values, such as angles in degrees, need a wider eps than unit vectors do.
void ExpectVec(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Mathf, ScalarHelpers) {
  struct Case { const char* what; float got, want; };
  // Angle differences take the short way round: 350 to 10 is -340, plus a full turn gives 20, and
  // 10 to 350 is 340 - 360 = -20. Exactly half a turn could go either way and is fixed here as
  // +180.
  const Case cases[] = {
      {"Lerp clamps high", Mathf::Lerp(0, 10, 1.5f), 10},
      {"Lerp clamps low", Mathf::Lerp(0, 10, -1), 0},
      {"LerpUnclamped", Mathf::LerpUnclamped(0, 10, 1.5f), 15},
      {"Clamp", Mathf::Clamp(5.0f, 0.0f, 3.0f), 3},
      {"MoveTowards short", Mathf::MoveTowards(0, 10, 3), 3},
      {"MoveTowards reaches", Mathf::MoveTowards(9, 10, 3), 10},
      {"MoveTowards down", Mathf::MoveTowards(10, 0, 4), 6},
      {"Repeat", Mathf::Repeat(370, 360), 10},
      {"Repeat negative", Mathf::Repeat(-10, 360), 350},
      {"DeltaAngle across zero", Mathf::DeltaAngle(350, 10), 20},
      {"DeltaAngle backwards", Mathf::DeltaAngle(10, 350), -20},
      {"DeltaAngle half turn", Mathf::DeltaAngle(0, 180), 180},
      {"InverseLerp", Mathf::InverseLerp(10, 20, 15), 0.5f},
  };
  // Near 350 neighbouring floats lie about 3e-5 apart, so for that case the tolerance amounts to
  // an exact match.
  for (auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5f) << c.what;
  // Floats just above 1 are about 1.2e-7 apart, so adding 1e-7 rounds to the next float and the
  // two arguments really differ.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(Mathf, PerlinNoiseIsSmoothBoundedAndRepeatable) {
  float prev = Mathf::PerlinNoise(0.3f, 0.7f);
  EXPECT_EQ(prev, Mathf::PerlinNoise(0.3f, 0.7f));
  // Both start at the opposite end of the allowed 0..1 range, so the samples can pull them apart.
  float lo = 1, hi = 0;
  // x runs from 0.31 to 20.29 and so crosses the whole numbers 1 to 20, where the cells of Perlin
  // noise meet and a bad blend would show as a jump.
  for (int i = 1; i < 2000; ++i) {
    float x = 0.3f + i * 0.01f;
    float v = Mathf::PerlinNoise(x, 0.7f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    // A change below 0.05 over a step of 0.01 limits the slope to about 5.
    EXPECT_LT(std::fabs(v - prev), 0.05f) << "jump at x=" << x;
    prev = v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // A constant function would pass the range and jump checks above, so this one asks for a real
  // spread.
  EXPECT_GT(hi - lo, 0.3f) << "noise should actually vary";
}

TEST(Vector3, Operations) {
  Vector3 a(1, 0, 0), b(0, 1, 0);
  ExpectVec(Vector3::Cross(a, b), {0, 0, 1});
  EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32);
  EXPECT_NEAR(Vector3::Angle(a, b), 90, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(a, -a), 180, 1e-3f);
  // A zero vector has no direction; the result must be a plain 0 and not the NaN that dividing by
  // its length would give.
  EXPECT_EQ(Vector3::Angle(Vector3::zero(), a), 0);
  // Left-handed frame, seen from above (+y): forward to right is a clockwise
  // turn, which is positive about +y.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90, 1e-4f);
  ExpectVec(Vector3::Project({3, 4, 0}, {1, 0, 0}), {3, 0, 0});
  ExpectVec(Vector3::ProjectOnPlane({3, 4, 5}, {0, 1, 0}), {3, 0, 5});
  ExpectVec(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
  // The target is 1 away and the step is 4, so the move stops on the target without overshooting.
  ExpectVec(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 4), {1, 0, 0});
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5);
  ExpectVec(Vector3(0, 3, 4).normalized(), {0, 0.6f, 0.8f});
  // Very short vectors normalize to zero. Scaling this one up would give (1, 0, 0), a direction
  // made from rounding noise.
  ExpectVec(Vector3(1e-7f, 0, 0).normalized(), {0, 0, 0});
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  struct Case { Vector3 euler; Vector3 in, out; };
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward(), Vector3::right()},    // yaw right
      {{90, 0, 0}, Vector3::forward(), Vector3::down()},     // pitch down
      {{0, 0, 90}, Vector3::right(), Vector3::up()},         // roll
      {{0, 180, 0}, Vector3::forward(), Vector3::back()},
      // z first (right -> up), then x (up -> forward), then y (forward -> right)
      {{90, 90, 90}, Vector3::right(), Vector3::right()},
      {{30, 0, 0}, Vector3::forward(), {0, -0.5f, 0.8660254f}},
  };
  // In the last case a pitch of 30 tips forward downwards: y = -sin 30 = -0.5 and z = cos 30 =
  // 0.866.
  for (auto& c : cases) ExpectVec(Quaternion::Euler(c.euler) * c.in, c.out);
}

// Compares rotations and not triples, since the angles that come back may differ from those put in
// and still turn things the same way.
TEST(Quaternion, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 10, 5}, {45, 135, 300}, {89, 10, 0}, {0, 0, 0}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Quaternion back = Quaternion::Euler(q.eulerAngles());
    EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    Vector3 got = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      // Angles are reported from 0 up to but not including 360, so a slight upward pitch reads as
      // 350 and not -10.
      EXPECT_GE(got[i], 0);
      EXPECT_LT(got[i], 360);
    }
  }
  // Away from a pitch of 90 the triple itself must come back; the tolerance is in degrees, hence
  // wider.
  ExpectVec(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-2f);
  // Straight down folds roll into yaw but keeps the rotation.
  Quaternion down = Quaternion::Euler(90, 30, 40);
  EXPECT_LT(Quaternion::Angle(down, Quaternion::Euler(down.eulerAngles())), 0.1f);
}

TEST(Quaternion, ConstructionAndInterpolation) {
  ExpectVec(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
  Quaternion look = Quaternion::LookRotation(Vector3::right());
  ExpectVec(look * Vector3::forward(), Vector3::right());
  ExpectVec(look * Vector3::up(), Vector3::up());
  // Looking along the up axis leaves the roll undecided, so the check below covers the forward
  // direction alone.
  Quaternion down = Quaternion::LookRotation({0, -1, 0}, Vector3::up());  // degenerate up
  ExpectVec(down * Vector3::forward(), {0, -1, 0});
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90, 1e-3f);
  // The short way from 10 to 350 crosses zero and measures 20, not 340.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20, 1e-3f);
  Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(Quaternion::Angle(half, Quaternion::Euler(0, 45, 0)), 0, 1e-2f);
  Quaternion step = Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 30);
  EXPECT_NEAR(Quaternion::Angle(step, Quaternion::Euler(0, 30, 0)), 0, 1e-2f);
  Quaternion q = Quaternion::Euler(20, 40, 60);
  ExpectVec((Quaternion::Inverse(q) * q) * Vector3::forward(), Vector3::forward());
  // a * b applies b first
  Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
  // Pitch first sends forward to down, which a yaw about y leaves alone. In the other order yaw
  // sends forward to right, which a pitch about x leaves alone.
  ExpectVec((yaw * pitch) * Vector3::forward(), Vector3::down());
  ExpectVec((pitch * yaw) * Vector3::forward(), Vector3::right());
  ExpectVec(Quaternion::FromToRotation(Vector3::up(), Vector3::forward()) * Vector3::up(), Vector3::forward());
  // Opposite vectors have a zero cross product, so it cannot supply the turning axis; any
  // perpendicular axis satisfies this check.
  ExpectVec(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(), Vector3::down());
}

TEST(Matrix4x4, TRSAndInverse) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  // Scale, then rotate, then move: (0, 0, 1) becomes (0, 0, 2), the yaw turns it to (2, 0, 0), and
  // the offset gives (3, 2, 3).
  ExpectVec(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
  ExpectVec(m.inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
  Matrix4x4 p = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
  // Depth after the perspective divide runs from -1 on the near plane to 1 on the far one, with
  // points ahead of the camera at positive z.
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.3f}).z, -1, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 1000}).z, 1, 1e-4f);
}

TEST(Color, HexAndBytes) {
  EXPECT_EQ(Color::red().ToHexRGB(), "FF0000");
  // Channels round to the nearest byte: 0.5 * 255 = 127.5 becomes 80 hex and 0.25 * 255 = 63.75
  // becomes 40 hex. Alpha is left out.
  EXPECT_EQ(Color(0.5f, 0.25f, 1, 0).ToHexRGB(), "8040FF");
  Color c;
  ASSERT_TRUE(Color::TryParseHex("#00FF7F", c));
  EXPECT_FLOAT_EQ(c.g, 1);
  EXPECT_NEAR(c.b, 127 / 255.0f, 1e-6f);
  EXPECT_FALSE(Color::TryParseHex("#12345", c));
  EXPECT_FALSE(Color::TryParseHex("#GG0000", c));
  Color32 b(Color(1, 0, 0.5f, 1));
  // Red sits in the highest byte and alpha in the lowest: FF, 00, 80, FF.
  EXPECT_EQ(b.rgba(), 0xFF0080FFu);
}

TEST(Random, SeededRangesAndDistribution) {
  RandomStream a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
  RandomStream r(7);
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 30000; ++i) {
    int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "upper bound is excluded";
    ++counts[v];
  }
  // Even draws vary by about 82 around 10000, so 500 is a wide margin, and the fixed seed makes
  // the outcome repeatable.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
  // An empty or reversed integer range returns its first argument.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  bool sawHigh = false;
  for (int i = 0; i < 10000; ++i) {
    float f = r.Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    // About one draw in a hundred should land above 1.99, so 10000 draws would show a range that
    // stops short of its upper end.
    sawHigh |= f > 1.99f;
    ASSERT_LE(r.InsideUnitSphere().sqrMagnitude(), 1.0f);
  }
  EXPECT_TRUE(sawHigh);
  Random::InitState(99);
  float first = Random::value();
  Random::InitState(99);
  EXPECT_EQ(first, Random::value());
}

}  // namespace

TEST(AnimationCurve, HermitePiecesHoldTheirEnds) {
  AnimationCurve flat;  // flat tangents: an ease in and out between the keys
  // A key holds its time, its value and two slopes.
  flat.keys = {{0, 1, 0, 0}, {10, 3, 0, 0}, {20, 3, 0, 0}};
  AnimationCurve line = AnimationCurve::Linear(0, 0, 4, 2);
  struct Case {
    const AnimationCurve* curve;
    float at, want;
  } cases[] = {
      {&flat, -5, 1}, {&flat, 0, 1}, {&flat, 5, 2}, {&flat, 2.5f, 1 + 2 * 0.15625f}, {&flat, 10, 3},
      {&flat, 15, 3}, {&flat, 99, 3}, {&line, 1, 0.5f}, {&line, 3, 1.5f}, {&line, 8, 2},
  };
  // At 2.5 the first piece is a quarter done: 3 * 0.25^2 - 2 * 0.25^3 = 0.15625 of the rise from 1
  // to 3. Times outside the keys hold the nearest end value.
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.at), c.want, 1e-5f) << c.at;
  // A curve without keys evaluates to 0.
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
}
