/*
 * Runs a pool of particles per system while a file-wide counter tracks the live total of all
 * systems. Play resets the clock, and Simulate then ages and moves the living, emits new ones by
 * rate and bursts, and refits the bounds. Both emitting paths, spawn and EmitAt, cut their count
 * to the remaining room, grow the pool through setCount and fill each slot with start. Random
 * numbers come from one stream per system, so the order of draws is part of the result.
 */
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "render/GraphicsQuality.h"

namespace wv {
namespace {
int g_totalParticles = 0;
constexpr float kGravity = 9.81f;
}  // namespace

int ParticleSystem::totalParticles() { return g_totalParticles; }

// The one place that resizes the pool, which keeps the shared total in step; resizing particles_
// elsewhere would skew every system's budget.
void ParticleSystem::setCount(size_t n) {
  g_totalParticles += static_cast<int>(n) - static_cast<int>(particles_.size());
  particles_.resize(n);
}

void ParticleSystem::Awake() {
  if (!seeded_) {
    random_.Seed(randomSeed != 0 ? static_cast<uint32_t>(randomSeed) : static_cast<uint32_t>(instanceId() * 2654435761u + 1));
    seeded_ = true;
  }
  if (!material) material = AssetRef<Material>::Named("builtin/particle");
  if (autoPlay) Play();
}

void ParticleSystem::OnEnable() {
  Drawable::OnEnable();
  // A re-enabled effect (a pooled explosion) starts again, like a fresh one.
  if (autoPlay && !playing_) Play();
}

void ParticleSystem::OnDisable() {
  Drawable::OnDisable();
  Clear();
  // Without this OnEnable would see the system as still playing and not restart it.
  playing_ = false;
}

void ParticleSystem::OnDestroy() { setCount(0); }

// Does nothing to a system already playing; after a stop it rewinds the clock, bursts and carry
// but keeps live particles.
void ParticleSystem::Play() {
  if (!playing_) {
    time_ = 0;
    nextBurst_ = 0;
    emitCarry_ = 0;
  }
  playing_ = true;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { setCount(0); }

void ParticleSystem::Emit(int count) { spawn(count); }

void ParticleSystem::spawn(int count) {
  // Goes negative when the quality level drops below what is already alive, hence the clamp to 0.
  // Asked for 50 with 10 left in the budget and 800 in this system, 10 are emitted.
  int budget = GraphicsQuality::particleBudget() - g_totalParticles;
  int room = std::max(0, maxParticles - particleCount());
  count = std::min({count, room, std::max(0, budget)});
  if (count <= 0) return;
  Transform* t = transform();
  Vector3 origin = t->position();
  Quaternion rot = t->rotation();
  size_t first = particles_.size();
  // Grown before any reference is taken, since a resize may move the storage.
  setCount(first + count);
  float cosMax = std::cos(std::clamp(shapeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad);
  for (int i = 0; i < count; ++i) {
    Particle& p = particles_[first + i];
    Vector3 dir, offset;
    switch (shape) {
      case ParticleShape::Point:
        dir = random_.OnUnitSphere();
        break;
      case ParticleShape::Sphere:
        dir = random_.OnUnitSphere();
        // The cube root spreads points evenly by volume: a draw of 0.125 lands at half the radius,
        // not an eighth.
        offset = dir * (shapeRadius * std::cbrt(random_.Value()));
        break;
      case ParticleShape::Cone: {
        // Uniform directions inside the cone around the object's forward axis.
        float z = cosMax + (1 - cosMax) * random_.Value();
        float a = random_.Value() * Mathf::PI * 2;
        // Completes the unit vector: at a half angle of 60 degrees cosMax is 0.5, a draw of 0.5
        // gives z = 0.75 and s is about 0.66. The max guards against rounding that lifts z * z
        // above 1.
        float s = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = rot * Vector3(std::cos(a) * s, std::sin(a) * s, z);
        Vector2 disc = random_.InsideUnitCircle() * shapeRadius;
        offset = rot * Vector3(disc.x, disc.y, 0);
        break;
      }
    }
    start(p, origin + offset, dir * speed);
  }
}

void ParticleSystem::start(Particle& p, Vector3 position, Vector3 velocity) {
  // A share of 0.2 with a draw of 0.75 gives a factor of 1.1. A share of 0 draws nothing, so
  // enabling one shifts the later numbers of the same seed.
  auto vary = [this](float share) { return share > 0 ? 1 + share * (random_.Value() * 2 - 1) : 1.0f; };
  p.position = position;
  p.velocity = velocity * vary(speedRandom);
  p.age = 0;
  // The floor keeps the age / lifetime division in SizeAt away from zero.
  p.lifetime = std::max(0.001f, lifetime * vary(lifetimeRandom));
  p.size = size * vary(sizeRandom);
  p.tint = Color::white();
  if (spinSpeed > 0) {
    p.angle = random_.Value() * 360;
    p.spin = spinSpeed * (random_.Value() * 2 - 1);
  } else {
    p.angle = p.spin = 0;
  }
}

void ParticleSystem::EmitAt(Vector3 position, Vector3 velocity, int count, Color tint, float spread) {
  int budget = GraphicsQuality::particleBudget() - g_totalParticles;
  int room = std::max(0, maxParticles - particleCount());
  count = std::min({count, room, std::max(0, budget)});
  if (count <= 0) return;
  size_t first = particles_.size();
  setCount(first + count);
  for (int i = 0; i < count; ++i) {
    Particle& p = particles_[first + i];
    Vector3 v = velocity + (spread > 0 ? random_.OnUnitSphere() * (spread * random_.Value()) : Vector3::zero());
    start(p, position, v);
    // Set after start, which resets the tint to white.
    p.tint = tint;
  }
  // The bounds follow at the next simulation step; until then they hold the new one.
  if (first == 0) bounds_ = {position, Vector3::one() * size};
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt < 0 || !std::isfinite(dt)) return;
  // Age and move; the dead are swapped out (order does not matter for drawing,
  // which sorts by system).
  Vector3 gravity{0, -kGravity * gravityScale * dt, 0};
  // Drag 2 over 0.1 s keeps 0.8 of the speed; the floor of 0 stops a particle on a long step
  // instead of reversing it.
  float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put, because the particle moved in from the back has not been aged yet.
      p = particles_.back();
      setCount(particles_.size() - 1);
      continue;
    }
    p.velocity = (p.velocity + gravity) * keep;
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    ++i;
  }
  if (playing_) {
    float before = time_;
    time_ += dt;
    if (emissionEnabled) {
      // Continuous emission carries the fraction to the next frame.
      float end = loop ? time_ : std::min(time_, duration);
      float span = std::max(0.0f, end - before);
      // With 1.6 particles due, 1 is spawned and 0.6 carried over. Spawning follows the movement
      // loop, so newcomers keep age 0 until the next step.
      emitCarry_ += emissionRate * span;
      int n = static_cast<int>(emitCarry_);
      emitCarry_ -= static_cast<float>(n);
      spawn(n);
      // Bursts (in time order) fire once per cycle; a looping system starts
      // a new cycle each `duration`.
      for (;;) {
        // With a duration of 5 and the clock at 5.2, the bursts left in this cycle fire first,
        // then the clock wraps to 0.2 and those due by then fire too. A long step can pass several
        // cycles this way, and the duration > 0 test keeps the loop finite.
        if (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) {
          spawn(bursts[nextBurst_++].count);
        } else if (loop && duration > 0 && time_ >= duration) {
          time_ -= duration;
          end = time_;
          nextBurst_ = 0;
        } else {
          break;
        }
      }
    }
    // A one-shot counts as playing until its last particle dies, not just until emission ends.
    if (!loop && time_ >= duration && particles_.empty()) playing_ = false;
  }
  // Bounds for culling.
  if (!particles_.empty()) {
    Vector3 lo = particles_[0].position, hi = lo;
    float maxSize = 0;
    for (auto& p : particles_) {
      lo = Vector3::Min(lo, p.position);
      hi = Vector3::Max(hi, p.position);
      maxSize = std::max(maxSize, SizeAt(p));
    }
    float pad1 = maxSize * 0.5f;
    if (stretch > 0)
      for (auto& p : particles_) pad1 = std::max(pad1, p.velocity.magnitude() * stretch);
    Vector3 pad = Vector3::one() * pad1;
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f + pad};
  }
}

Color ParticleSystem::ColorAt(float f) const {
  Color c = color;
  if (colorOverLife.empty()) return c;
  if (colorOverLife.size() == 1) return c * colorOverLife[0];
  f = std::clamp(f, 0.0f, 1.0f) * static_cast<float>(colorOverLife.size() - 1);
  // Three keys at 0.75 give f = 1.5: halfway between keys 1 and 2. The cap keeps i + 1 valid at f
  // = 1, where the blend reaches the last key.
  size_t i = std::min(static_cast<size_t>(f), colorOverLife.size() - 2);
  return c * Color::Lerp(colorOverLife[i], colorOverLife[i + 1], f - static_cast<float>(i));
}

float ParticleSystem::SizeAt(const Particle& p) const {
  if (endSize < 0) return p.size;
  return p.size + (endSize - p.size) * std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
}

bool ParticleSystem::worldBounds(Bounds& out) const {
  if (particles_.empty()) return false;
  out = bounds_;
  return true;
}

}  // namespace wv
