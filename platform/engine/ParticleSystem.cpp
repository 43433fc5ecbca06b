#include "platform/engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

namespace engine {

void ParticleSystem::Reserve() {
  if (maxParticles < 0) maxParticles = 0;
  if (particles_.capacity() < static_cast<std::size_t>(maxParticles)) particles_.reserve(maxParticles);
}

void ParticleSystem::Play() {
  if (playing_) return;
  Reserve();
  playing_ = emitting_ = true;
  time_ = 0;
  pending_ = 0;
  rng_ = randomSeed ? randomSeed : 1;
  Wake();
  // Bursts at time 0 go off at once.
  for (const ParticleBurst& b : bursts)
    if (b.time <= 0) Emit(b.count);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  Reserve();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn({0, 0, 0}, {0, 1, 0});
  Wake();
}

void ParticleSystem::EmitAt(int count, Vector3 origin, Vector3 axis) {
  Reserve();
  const float len = glm::length(axis);
  axis = len > 1e-6f ? axis / len : Vector3{0, 1, 0};
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn(origin, axis);
  Wake();
}

void ParticleSystem::Wake() {
  if (!busy_ && isActiveAndEnabled() && (playing_ || !particles_.empty())) world().particles().Wake(*this);
}

float ParticleSystem::Next01() {
  // xorshift32: the same seed gives the same effect, and the game's random stream is untouched.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Spawn(Vector3 origin, Vector3 axis) {
  Particle p;
  const float u = Next01() * 2 - 1, phi = Next01() * 6.2831853f, r = std::cbrt(Next01()) * shapeRadius;
  const float s = std::sqrt(std::max(0.0f, 1 - u * u));
  p.position = origin + Vector3{s * std::cos(phi), u, s * std::sin(phi)} * r;
  // A direction within coneAngle of +Y.
  const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
  const float cy = 1 - Next01() * (1 - cosMax);
  const float sy = std::sqrt(std::max(0.0f, 1 - cy * cy));
  const float a = Next01() * 6.2831853f;
  Vector3 v{sy * std::cos(a), cy, sy * std::sin(a)};
  if (axis.y < 0.9999f) {  // the cone turned from +Y onto axis
    const Vector3 t = glm::normalize(glm::cross(axis, std::abs(axis.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 0, 1}));
    const Vector3 b = glm::cross(t, axis);
    v = t * v.x + axis * v.y + b * v.z;
  }
  // The jitters draw from the stream only when set, so that effects without them stay as they were.
  const auto jittered = [this](float value, float jitter) {
    return jitter > 0 ? value * (1 - jitter * Next01()) : value;
  };
  p.velocity = v * jittered(startSpeed, speedJitter);
  p.color = startColor;
  p.size = jittered(startSize, sizeJitter);
  p.lifetime = std::max(0.0f, jittered(startLifetime, lifetimeJitter));
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  const Vector3 g = world().physics().gravity * gravityModifier;
  // Many effects neither fall nor fade, and most frames nothing dies: those steps are skipped.
  const bool falls = gravityModifier != 0, fades = fadeOut;
  bool died = false;
  for (Particle& p : particles_) {
    p.age += dt;
    if (falls) p.velocity += g * dt;
    p.position += p.velocity * dt;
    if (fades && p.lifetime > 0) p.color.a = startColor.a * std::max(0.0f, 1 - p.age / p.lifetime);
    died |= p.age >= p.lifetime;
  }
  if (died) std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    const float cycle = duration > 0 ? duration : 0;
    float start = time_;
    float remaining = dt;
    // Walk the cycle boundaries one at a time so bursts fire once per cycle even on a long step.
    while (emitting_) {
      const bool wraps = remaining >= cycle - start;
      const float used = wraps ? cycle - start : remaining;
      const float end = wraps ? cycle : start + remaining;
      for (const ParticleBurst& b : bursts)
        if (b.time > start && b.time <= end) Emit(b.count);
      pending_ += emissionRate * used;
      const int n = static_cast<int>(pending_ + 1e-4f);  // 0.9999 owed after float sums is 1
      if (n > 0) {
        Emit(n);
        pending_ -= static_cast<float>(n);
      }
      remaining -= used;
      start = end;
      if (!wraps) break;  // the step ended inside the cycle
      if (!looping || cycle <= 0) {
        emitting_ = false;
        break;
      }
      start = 0;
      for (const ParticleBurst& b : bursts)
        if (b.time <= 0) Emit(b.count);
      if (remaining <= 0) break;
    }
    time_ = start;
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
  Reserve();
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::EngineDetach() { world().particles().Unregister(*this); }
void ParticleSystem::EngineLive(bool live) { world().particles().SetLive(*this, live); }

void ParticleWorld::SetBusy(ParticleSystem& p, bool busy) {
  if (p.busy_ == busy) return;
  p.busy_ = busy;
  busy_.Set(p, busy);
}

void ParticleWorld::Unregister(ParticleSystem& p) {
  live_.Set(p, false);
  SetBusy(p, false);
}

void ParticleWorld::SetLive(ParticleSystem& p, bool live) {
  live_.Set(p, live);
  SetBusy(p, live && (p.isPlaying() || p.particleCount() > 0));
}

void ParticleWorld::Wake(ParticleSystem& p) { SetBusy(p, true); }

void ParticleWorld::Step(World& world) {
  const float dt = world.deltaTime();
  // A system that has stopped with no particles left leaves the list (one-shot bursts once done).
  const std::vector<ParticleSystem*>& busy = busy_.items();
  for (std::size_t i = 0; i < busy.size();) {
    ParticleSystem& p = *busy[i];
    p.Simulate(dt);
    if (p.isPlaying() || p.particleCount() > 0)
      ++i;
    else
      SetBusy(p, false);
  }
}

}  // namespace engine
