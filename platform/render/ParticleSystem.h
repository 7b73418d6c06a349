#pragma once
// Billboard particles: emitted at `emissionRate` per second and in bursts
// from a point, sphere or cone around the object (or one by one with
// EmitAt), they fly at `speed`, slow with `drag`, fall with gravity (or
// rise, below 0), spin, fade through `colorOverLife` and die after
// `lifetime`; the `...Random` shares vary each particle's start. A
// `stretch` above 0 draws each one drawn out along its motion (sparks).
// Simulated in world space in LateUpdate with game time; the total across
// all systems is capped by the quality level's particle budget.
// Deterministic: each system draws from its own seeded stream.
#include <vector>

#include "core/Assets.h"
#include "math/Color.h"
#include "math/Random.h"
#include "math/Vector3.h"
#include "render/Drawable.h"
#include "render/Material.h"

namespace wv {

enum class ParticleShape { Point, Sphere, Cone };

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 10;
};

struct Particle {
  Vector3 position, velocity;
  float age = 0, lifetime = 1;
  float size = 1;
  float angle = 0, spin = 0;  // degrees, degrees per second
  Color tint = Color::white();
};

class ParticleSystem : public Drawable {
 public:
  float duration = 5;
  bool loop = true;
  bool autoPlay = true;
  float lifetime = 5;
  float speed = 5;
  float size = 1;
  float endSize = -1;  // size at death; below 0: keeps size
  Color color = Color::white();
  std::vector<Color> colorOverLife;  // keys spread evenly over life; empty: none
  float emissionRate = 10;
  std::vector<ParticleBurst> bursts;
  bool emissionEnabled = true;
  int maxParticles = 1000;
  float gravityScale = 0;
  float drag = 0;             // share of the speed lost per second
  float sizeRandom = 0;       // 0..1: start size varies by up to this share
  float lifetimeRandom = 0;   // 0..1: lifetime varies by up to this share
  float speedRandom = 0;      // 0..1: start speed varies by up to this share
  float spinSpeed = 0;        // degrees per second at most, either way; start angles are random when above 0
  float stretch = 0;          // > 0: drawn this many seconds of motion long, along the motion
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25;   // cone half angle, degrees
  float shapeRadius = 1;   // sphere and cone base radius
  AssetRef<Material> material;
  int randomSeed = 0;  // 0: from the object's creation order

  void Play();
  void Stop();   // stops emitting; live particles finish their lives
  void Clear();  // removes every live particle
  void Emit(int count);
  // Emits `count` particles at a world point moving at `velocity` (plus the
  // system's spread of speeds), tinted by `tint`: dust at a wheel, sparks at
  // a contact.
  void EmitAt(Vector3 position, Vector3 velocity, int count, Color tint = Color::white(), float spread = 0);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emissionEnabled && (loop || time_ < duration); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  Color ColorAt(float ageFraction) const;
  float SizeAt(const Particle& p) const;

  // Live particles of every system (the budget's measure).
  static int totalParticles();

  // Advances by `dt` game seconds (LateUpdate does this each frame).
  void Simulate(float dt);

  bool worldBounds(Bounds& out) const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void spawn(int count);
  void start(Particle& p, Vector3 position, Vector3 velocity);
  void setCount(size_t n);
  std::vector<Particle> particles_;
  RandomStream random_;
  bool seeded_ = false;
  bool playing_ = false;
  float time_ = 0;
  float emitCarry_ = 0;
  size_t nextBurst_ = 0;
  Bounds bounds_;
};

}  // namespace wv
