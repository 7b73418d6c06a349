/*
 * Intersects a ray with a box, a ball and a capsule, each centred on the origin in its own space,
 * and gives the entry distance and outward normal. A ray that starts inside a shape reports no
 * hit, and hit is written only on success. The direction must have unit length, since the ball
 * test assumes it and ray parameters are returned as distances.
 */
#include "physics/RayShapes.h"

#include <cmath>
#include <limits>

namespace wv::detail {

namespace {

// Smallest t >= 0 with |o + t d - c| = r, for a ray starting outside the ball.
bool raySphereAt(Vector3 o, Vector3 d, float length, Vector3 c, float r, float& t) {
  // Solves t*t + 2bt + cc = 0. Starting 5 from the centre with r = 1 and heading straight at it, b
  // = -5, cc = 24, disc = 1, so t = 4.
  Vector3 m = o - c;
  float b = Vector3::Dot(m, d);
  float cc = Vector3::Dot(m, m) - r * r;
  if (cc <= 0) return false;  // inside
  if (b > 0) return false;    // pointing away
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t >= 0 && t <= length;
}

}  // namespace

bool RayBox(Vector3 o, Vector3 d, float length, Vector3 h, RayShapeHit& hit) {
  float tEnter = -std::numeric_limits<float>::infinity(), tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0;
  for (int a = 0; a < 3; ++a) {
    // Parallel to this pair of faces: dividing would blow up, so the ray only has to start between
    // them.
    if (std::fabs(d[a]) < 1e-12f) {
      if (o[a] < -h[a] || o[a] > h[a]) return false;
      continue;
    }
    float t1 = (-h[a] - o[a]) / d[a], t2 = (h[a] - o[a]) / d[a];
    // Moving along +a the ray enters by the -h face, so the normal is negative; the swap below
    // means the opposite.
    float sign = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = a;
      enterSign = sign;
    }
    tExit = std::fmin(tExit, t2);
    if (tEnter > tExit) return false;
  }
  if (enterAxis < 0 || tEnter < 0 || tEnter > length) return false;  // inside, or out of reach
  hit.distance = tEnter;
  hit.normal = Vector3();
  hit.normal[enterAxis] = enterSign;
  return true;
}

bool RaySphere(Vector3 o, Vector3 d, float length, float r, RayShapeHit& hit) {
  float t;
  if (!raySphereAt(o, d, length, Vector3(), r, t)) return false;
  hit.distance = t;
  hit.normal = (o + d * t).normalized();
  return true;
}

bool RayCapsule(Vector3 o, Vector3 d, float length, float r, float hh, int axis, RayShapeHit& hit) {
  // Inside: closer to the segment than the radius.
  Vector3 onAxis;
  onAxis[axis] = std::fmax(-hh, std::fmin(hh, o[axis]));
  if ((o - onAxis).sqrMagnitude() <= r * r) return false;
  float best = std::numeric_limits<float>::infinity();
  Vector3 normal;
  // The round side: the ray projected off the axis meets a circle of radius r.
  int u = (axis + 1) % 3, v = (axis + 2) % 3;
  float a = d[u] * d[u] + d[v] * d[v];
  // A ray along the axis can only meet the round ends.
  if (a > 1e-12f) {
    float b = o[u] * d[u] + o[v] * d[v];
    float c = o[u] * o[u] + o[v] * o[v] - r * r;
    float disc = b * b - a * c;
    // With c <= 0 the start is within the endless cylinder, so only an end can be hit first.
    if (disc >= 0 && c > 0) {
      float t = (-b - std::sqrt(disc)) / a;
      float along = o[axis] + d[axis] * t;
      if (t >= 0 && t <= length && along >= -hh && along <= hh) {
        best = t;
        Vector3 p = o + d * t;
        p[axis] = 0;
        normal = p.normalized();
      }
    }
  }
  // The two round ends.
  for (float end : {-hh, hh}) {
    Vector3 c;
    c[axis] = end;
    float t;
    if (raySphereAt(o, d, length, c, r, t) && t < best) {
      best = t;
      normal = (o + d * t - c).normalized();
    }
  }
  if (!(best <= length)) return false;
  hit.distance = best;
  hit.normal = normal;
  return true;
}

}  // namespace wv::detail
