#pragma once
// Particle effects as a small deterministic CPU simulation (step 8 of World.h, game time). The
// particle buffer is allocated when the system is enabled or played with a larger maxParticles,
// never while it runs. Particles live in the system's local space; a window draws them by
// `kind`, a preset look (bubbles, sparkles, a burst, speed lines, lather, crumbs of food).
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/LiveList.h"
#include "platform/engine/MathUtil.h"

namespace engine {

enum class ParticlePreset { Bubbles, Sparkle, Burst, SpeedLines, Foam, Flakes };

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 10;
};

struct Particle {
  Vector3 position{0};
  Vector3 velocity{0};
  Color color{1};
  float size = 0.1f;
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public Component {
 public:
  ParticlePreset kind = ParticlePreset::Bubbles;
  float duration = 5;  // seconds of one cycle
  bool looping = true;
  bool playOnAwake = true;  // plays whenever it is switched on
  float startLifetime = 1;
  float startSpeed = 1;
  float startSize = 0.1f;
  // Each particle's lifetime, speed and size fall short of the start values by up to these
  // fractions, at random.
  float lifetimeJitter = 0, speedJitter = 0, sizeJitter = 0;
  Color startColor = colors::white;
  bool fadeOut = true;        // alpha falls to 0 over each particle's life
  float gravityModifier = 0;  // times Physics gravity
  float emissionRate = 10;    // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  float coneAngle = 25;      // degrees around local +Y in which particles leave
  float shapeRadius = 0.1f;  // particles start inside this sphere
  int maxParticles = 100;
  std::uint32_t randomSeed = 1;

  // Starts emitting from the beginning of a cycle; does nothing while already playing.
  void Play();
  // Stops emitting; live particles finish their lives unless clear is true.
  void Stop(bool clear = false);
  void Clear();
  // Emits count particles now (within maxParticles).
  void Emit(int count);
  // Emits count particles now around origin (local space), leaving within coneAngle of axis
  // instead of +Y.
  void EmitAt(int count, Vector3 origin, Vector3 axis);
  // A number in [0, 1) from the system's own stream, for callers that place what they emit.
  float Random01() { return Next01(); }

  // Emitting, or (not looping) with particles still alive from this play.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool IsAlive() const { return !particles_.empty() || emitting_; }
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  std::span<const Particle> particles() const { return particles_; }

  // Advances dt seconds (the engine calls it in step 8).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class ParticleWorld;
  void EngineDetach() override;
  void EngineLive(bool live) override;

 private:
  std::vector<Particle> particles_;
  bool playing_ = false, emitting_ = false;
  float time_ = 0;     // seconds into the current cycle
  float pending_ = 0;  // fractional particles owed by the emission rate
  std::uint32_t rng_ = 1;
  bool busy_ = false;  // on the world's list of systems to step

  float Next01();
  void Wake();
  void Spawn(Vector3 origin, Vector3 axis);
  void Reserve();
};

// Steps every particle system of a world that is switched on and playing or holding particles.
class ParticleWorld {
 public:
  void Step(World& world);
  // The switched-on systems (isActiveAndEnabled) in creation order: what is drawn.
  const std::vector<ParticleSystem*>& systems() const { return live_.items(); }
  void Unregister(ParticleSystem& p);
  void SetLive(ParticleSystem& p, bool live);
  // A switched-on system began playing or got particles: it is stepped until it has neither.
  void Wake(ParticleSystem& p);

 private:
  // Most systems wait for their moment (a plate's sparkle, a star's burst) with nothing to step,
  // so the steps visit a list of the busy ones, in creation order too.
  LiveList<ParticleSystem> live_, busy_;
  void SetBusy(ParticleSystem& p, bool busy);
};

}  // namespace engine
