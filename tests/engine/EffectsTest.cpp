/*
 * Steps a World by fixed amounts and checks how many particles a ParticleSystem holds, where they
 * are and whether it still plays; a last test covers Animator triggers. The particle tests set
 * emission, lifetime and bursts first, then call Play or EmitAt, and then let time pass through
 * the fixture's Run. The expected counts follow from rate times time, limited by maxParticles and
 * by the particles' lifetimes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {
struct ParticleFixture : ::testing::Test {
  World world;
  // Made inside a build so that playOnAwake is off before the system is switched on.
  ParticleSystem& Make(const char* name = "fx") {
    ParticleSystem* p = nullptr;
    world.Build([&] {
      p = &GameObject::Create(name).AddComponent<ParticleSystem>();
      p->playOnAwake = false;
    });
    return *p;
  }
  // The small margin keeps rounding in the summed time from adding a step: 0.5 seconds at 0.05 is
  // meant to be ten steps.
  void Run(double seconds, double dt = 0.05) {
    for (double t = 0; t < seconds - 1e-9; t += dt) world.Step(dt);
  }
};
}  // namespace

TEST_F(ParticleFixture, PlayEmitsAtTheRateAndStopLetsTheParticlesDie) {
  ParticleSystem& p = Make();
  p.emissionRate = 20;
  p.startLifetime = 0.5f;
  Run(0.5);
  EXPECT_EQ(p.particleCount(), 0) << "nothing before Play";
  p.Play();
  EXPECT_TRUE(p.isPlaying());
  Run(0.25);
  // 20 a second for 0.25 seconds makes 5, and none has reached its lifetime of 0.5 yet.
  EXPECT_EQ(p.particleCount(), 5);
  p.Stop();
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(p.particleCount(), 5) << "stopping ends emission, not the particles";
  Run(0.5);
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_FALSE(p.IsAlive());
}

TEST_F(ParticleFixture, BurstsFireOncePerCycleAndANonLoopingSystemEnds) {
  ParticleSystem& p = Make();
  p.emissionRate = 0;
  p.looping = false;
  p.duration = 1;
  p.startLifetime = 0.3f;
  // Each burst is a time within the cycle and a count. The 8 from time 0 are gone by 0.3, so the
  // check at 0.4 finds none.
  p.bursts = {{0, 8}, {0.5f, 4}};
  p.Play();
  EXPECT_EQ(p.particleCount(), 8) << "a burst at time 0 goes off on Play";
  Run(0.4);
  EXPECT_EQ(p.particleCount(), 0);
  // Now at 0.6: the burst at 0.5 has gone off and its four particles are 0.1 old.
  Run(0.2);
  EXPECT_EQ(p.particleCount(), 4);
  EXPECT_TRUE(p.isPlaying());
  // Now at 1.6, past both the duration of 1 and the end of the last particles at about 0.8.
  Run(1.0);
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_FALSE(p.isPlaying()) << "a finished effect stops by itself";
}

TEST_F(ParticleFixture, ALoopingSystemRepeatsItsBurstsEvenOverALongStep) {
  ParticleSystem& p = Make();
  p.emissionRate = 0;
  p.duration = 0.5f;
  // Longer than the test, so no particle dies and the count is the sum of all bursts: 3 each at
  // 0.25, 0.75 and 1.25.
  p.startLifetime = 10;
  p.maxParticles = 1000;
  p.bursts = {{0.25f, 3}};
  p.Play();
  world.Step(1.3);  // cycles 0-0.5, 0.5-1.0 and part of 1.0-1.5 (its burst at 1.25 included)
  EXPECT_EQ(p.particleCount(), 9);
  EXPECT_TRUE(p.isPlaying());
}

TEST_F(ParticleFixture, TheBufferCapsTheCountAndClearEmptiesIt) {
  ParticleSystem& p = Make();
  p.maxParticles = 6;
  p.emissionRate = 100;
  p.startLifetime = 5;
  p.Play();
  // The rate alone would give 50 particles in this time, and none dies within it, so only the cap
  // can explain a count of 6.
  Run(0.5);
  EXPECT_EQ(p.particleCount(), 6);
  p.Clear();
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_TRUE(p.isPlaying());
}

TEST_F(ParticleFixture, RunsInGameTimeAndTheSameSeedGivesTheSameEffect) {
  ParticleSystem& a = Make("a");
  ParticleSystem& b = Make("b");
  for (ParticleSystem* p : {&a, &b}) {
    p->emissionRate = 30;
    p->startLifetime = 2;
    p->randomSeed = 7;
    p->Play();
  }
  world.SetTimeScale(0);
  Run(0.5);
  EXPECT_EQ(a.particleCount(), 0) << "paused game time emits nothing";
  world.SetTimeScale(1);
  Run(0.5);
  ASSERT_EQ(a.particleCount(), 15);
  ASSERT_EQ(b.particleCount(), 15);
  // Compared without a tolerance, since the same seed and the same steps must give identical
  // numbers.
  for (int i = 0; i < a.particleCount(); ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
  // Guards the comparison above, which would also pass if every particle sat at one point.
  EXPECT_NE(a.particles()[0].position, a.particles()[1].position);
}

TEST_F(ParticleFixture, EmitAtStartsRoundTheOriginLeavesAlongTheAxisAndJittersWithinItsFractions) {
  ParticleSystem& p = Make();
  p.maxParticles = 200;
  p.shapeRadius = 0.1f;
  p.coneAngle = 20;
  p.startSpeed = 2;
  p.startSize = 0.1f;
  p.startLifetime = 1;
  // A jitter of 0.5 takes away up to half of the start value, so speed lies in 1 to 2, size in
  // 0.05 to 0.1 and lifetime in 0.5 to 1.
  p.speedJitter = p.sizeJitter = p.lifetimeJitter = 0.5f;
  const Vector3 origin{1, 2, 3}, axis{0, 0, -1};
  // The direction is four units long on purpose: only where it points may count, and the speeds
  // below still stay within startSpeed.
  p.EmitAt(200, origin, axis * 4.0f);
  ASSERT_EQ(p.particleCount(), 200);
  float smallest = 1, largest = 0;
  for (const Particle& q : p.particles()) {
    EXPECT_LE(glm::length(q.position - origin), 0.1f + 1e-5f);
    const float speed = glm::length(q.velocity);
    EXPECT_GE(speed, 1 - 1e-5f);
    EXPECT_LE(speed, 2 + 1e-5f);
    // coneAngle is measured from the axis to the side of the cone, so the cosine to the axis may
    // not fall below cos(20 degrees).
    EXPECT_GE(glm::dot(q.velocity / speed, axis), std::cos(glm::radians(20.0f)) - 1e-5f) << "inside the cone";
    EXPECT_GE(q.size, 0.05f - 1e-6f);
    EXPECT_LE(q.size, 0.1f + 1e-6f);
    EXPECT_GE(q.lifetime, 0.5f - 1e-6f);
    EXPECT_LE(q.lifetime, 1 + 1e-6f);
    smallest = std::min(smallest, q.size);
    largest = std::max(largest, q.size);
  }
  // The full range is 0.05 wide; without this check, equal sizes would pass the bounds above.
  EXPECT_GT(largest - smallest, 0.03f) << "sizes spread over the jitter";
  p.EmitAt(5, origin, axis);
  EXPECT_EQ(p.particleCount(), 200) << "capped by maxParticles";
  // Never played, the system still steps what it was given, and again after it has emptied.
  for (int round = 0; round < 2; ++round) {
    // Just over the longest possible lifetime of 1, so every particle has died.
    Run(1.05);
    EXPECT_EQ(p.particleCount(), 0) << "round " << round;
    p.EmitAt(5, origin, axis);
    EXPECT_EQ(p.particleCount(), 5);
  }
}

TEST_F(ParticleFixture, PlaysOnAwakeWhenSwitchedOnAndClearsWhenSwitchedOff) {
  GameObject& go = GameObject::Create("bubbles");
  auto& p = go.AddComponent<ParticleSystem>();  // playOnAwake by default
  // Added outside a Build, the component is switched on at once and plays before the first step.
  EXPECT_TRUE(p.isPlaying());
  Run(0.5);
  EXPECT_GT(p.particleCount(), 0);
  go.SetActive(false);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(p.particleCount(), 0);
  go.SetActive(true);
  EXPECT_TRUE(p.isPlaying());
}

TEST(Animator, KeepsTriggersUntilResetAndRaisesAnEventForEach) {
  World world;
  auto& anim = GameObject::Create("face").AddComponent<Animator>();
  std::vector<std::string> seen;
  anim.triggered.Add(&seen, [&seen](const std::string& name) { seen.push_back(name); });
  anim.SetTrigger("Happy");
  anim.SetTrigger("Happy");
  anim.SetTrigger("Sad");
  EXPECT_EQ(seen, (std::vector<std::string>{"Happy", "Happy", "Sad"}));
  EXPECT_TRUE(anim.IsTriggerSet("Happy"));
  // One reset clears the trigger although it was set twice, and leaves the others alone.
  anim.ResetTrigger("Happy");
  EXPECT_FALSE(anim.IsTriggerSet("Happy"));
  EXPECT_TRUE(anim.IsTriggerSet("Sad"));
}
