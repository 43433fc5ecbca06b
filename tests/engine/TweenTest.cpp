/*
 * Steps a World at a fixed frame time and compares scales, angles, fills and plain floats with
 * values worked out by hand. Tweens come from the Tweens functions, are set up by chaining on a
 * Tween handle, and are moved by world.Step; Restart and Kill(true) also write to the target at
 * once. Handles may outlive the tween they name, and the tests rely on such handles reading as
 * inactive. Sequences hold other tweens, whose start values are taken when their turn comes. The
 * fixture owns the World, so tweens and their pool do not carry over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Check.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

// At this rate frame counts read as times: 15 frames are a quarter of a second, 30 are half a
// second.
constexpr double kFrame = 1.0 / 60;

struct TweenFixture : ::testing::Test {
  World world;
  // Steps one frame at a time, so callbacks and captured starts happen as they would in play. One
  // long Step is a separate case, tested further down.
  void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  Transform& MakeTransform(const char* name = "t", float scale = 1) {
    Transform& t = GameObject::Create(name).transform();
    t.SetLocalScale(Vector3{scale});
    return t;
  }
  // Euler angles read from 0 to 360, so a turn of -2° comes back as 358. Folding the upper half
  // down lets tests compare with small negative angles.
  static float ZAngle(const Transform& t) {
    float z = t.eulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
};

}  // namespace

TEST(Easing, StartsAtZeroEndsAtOneAndHasTheKnownMidpoints) {
  struct Case {
    Ease ease;
    float midpoint;
  };
  // At one half, the in-curves give 0.5² = 0.25 and 0.5³ = 0.125, and the out-curves give one
  // minus that. OutBounce is in its second arc there: 7.5625 * (0.5 - 1.5/2.75)² + 0.75 =
  // 0.765625.
  const Case cases[] = {
      {Ease::Linear, 0.5f},    {Ease::InQuad, 0.25f},    {Ease::OutQuad, 0.75f},  {Ease::InOutQuad, 0.5f},
      {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}, {Ease::InOutSine, 0.5f}, {Ease::OutBounce, 0.765625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 0), 0);
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 1), 1);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.midpoint, 1e-5);
  }
  // Walks the enumerators by number, which needs them to run without gaps from 0. A curve added
  // after InOutBounce would not be covered until this bound moves.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1), 1) << e;
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0), 0) << e;
  }
}

TEST_F(TweenFixture, AHalfSecondScaleReachesItsTargetAtHalfASecondThroughTheOutQuadMidpoint) {
  Transform& t = MakeTransform("label", 0);
  Tween tween = Tweens::Scale(t, 1.0f, 0.5f);
  // A quarter of a second is half the duration, where out-quad stands at 1 - 0.5² = 0.75.
  Frames(15);
  EXPECT_NEAR(t.localScale().x, 0.75f, 1e-4) << "default easing is out-quad";
  EXPECT_EQ(t.localScale().x, t.localScale().z) << "uniform scale moves all three axes";
  Frames(14);
  EXPECT_LT(t.localScale().x, 1.0f);
  EXPECT_TRUE(tween.IsActive());
  Frames(1);
  // Compared exactly: the last frame must land on the target itself, not on a value that rounding
  // left close to it.
  EXPECT_EQ(t.localScale(), Vector3{1});
  EXPECT_FALSE(tween.IsActive()) << "a finished auto-kill tween reads as gone";
}

namespace {
// Start runs inside a Step, so the tween is born in the middle of a frame. Both times come from
// the world clock, which lets the test compare them directly.
class StartsATween : public Component {
 public:
  double startedAt = -1, reachedAt = -1;
  void Start() override {
    startedAt = world().time();
    Tweens::Scale(transform(), 2.0f, 0.5f).SetEase(Ease::Linear).OnComplete([this] { reachedAt = world().time(); });
  }
};
}  // namespace

TEST_F(TweenFixture, ATweenMadeDuringAFrameEndsItsDurationAfterThatFramesTime) {
  auto& c = GameObject::Create("maker").AddComponent<StartsATween>();
  // 40 frames are about 0.67 s, enough for the half second plus the frame in which Start ran.
  Frames(40);
  ASSERT_GE(c.reachedAt, 0);
  // If the tween used up the frame it was made in, it would end 1/60 s early, far outside this
  // tolerance.
  EXPECT_NEAR(c.reachedAt - c.startedAt, 0.5, 1e-6);
}

TEST_F(TweenFixture, OneAxisScaleKeepsTheOtherAxes) {
  Transform& t = MakeTransform("menu");
  t.SetLocalScale({2, 1, 3});
  Tweens::ScaleY(t, 0.0f, 0.5f);
  Frames(30);
  EXPECT_EQ(t.localScale(), (Vector3{2, 0, 3}));
}

TEST_F(TweenFixture, FillAndRotationTweensReachTheirTargets) {
  GameObject& go = GameObject::Create("gauge");
  Image& gauge = go.AddComponent<Image>();
  gauge.fillAmount = 0.2f;
  Tweens::Fill(gauge, 0.8f, 1.0f).SetEase(Ease::Linear);
  Tweens::Rotate(go.transform(), {0, 0, 90}, 1.0f).SetEase(Ease::Linear);
  // Half the time on a linear curve: the fill is midway between 0.2 and 0.8, the angle midway
  // between 0 and 90.
  Frames(30);
  EXPECT_NEAR(gauge.fillAmount, 0.5f, 1e-4) << "starts from the fill it had";
  EXPECT_NEAR(ZAngle(go.transform()), 45.0f, 1e-3);
  Frames(30);
  EXPECT_FLOAT_EQ(gauge.fillAmount, 0.8f);
  EXPECT_NEAR(ZAngle(go.transform()), 90.0f, 1e-3);
}

TEST_F(TweenFixture, RotationFollowsTheWorldRotationUnderARotatedParent) {
  GameObject& parent = GameObject::Create("parent");
  parent.transform().SetLocalRotation(Euler(0, 0, 30));
  GameObject& child = GameObject::Create("child", &parent.transform());
  // The target is a world angle. Under a parent turned by 30°, a world 10° needs a local -20°,
  // which EulerAngles reports as 340.
  Tweens::Rotate(child.transform(), {0, 0, 10}, 0.25f);
  Frames(15);
  EXPECT_NEAR(ZAngle(child.transform()), 10.0f, 1e-3) << "world angles, not local";
  EXPECT_NEAR(EulerAngles(child.transform().localRotation()).z, 340.0f, 1e-3);
}

TEST_F(TweenFixture, ASequenceRunsItsStepsAndIntervalsInOrder) {
  // A text pop-up: five half-second scale steps, a 0.3 s pause, a quick shrink.
  Transform& t = MakeTransform("text", 0);
  int completed = 0;
  Tween seq = Tweens::Sequence();
  // The scale is still 0 while these are appended. The later steps can run from 1 to 0.95 and back
  // only because each reads its start when its turn comes.
  for (float to : {1.0f, 0.95f, 1.0f, 0.95f, 1.0f}) seq.Append(Tweens::Scale(t, to, 0.5f));
  seq.AppendInterval(0.3f).Append(Tweens::Scale(t, 0.0f, 0.05f)).OnComplete([&] { ++completed; });
  // Five steps of 0.5 s, a pause of 0.3 s and a shrink of 0.05 s: 2.5 + 0.3 + 0.05 = 2.85.
  EXPECT_NEAR(seq.Duration(), 2.85f, 1e-5);

  Frames(30);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
  // Now at 0.75 s, halfway through the second step. Out-quad has covered 0.75 of the way from 1
  // down to 0.95, which gives 0.9625.
  Frames(15);
  EXPECT_NEAR(t.localScale().x, 1.0f - 0.05f * 0.75f, 1e-4) << "second step from 1 toward 0.95";
  Frames(15 + 90 + 12);  // 2.7 s: inside the interval
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
  // Frame 170, just after the shrink began at 2.8 s: the scale is falling but has not arrived.
  Frames(8);  // 2.8333 s
  EXPECT_GT(t.localScale().x, 0.0f);
  EXPECT_EQ(completed, 0);
  Frames(1);  // 2.85 s
  EXPECT_FLOAT_EQ(t.localScale().x, 0.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenFixture, JoinedTweensRunTogether) {
  Transform& a = MakeTransform("a", 0);
  Transform& b = MakeTransform("b", 0);
  // Join starts b together with a, the tween appended before it, instead of after it.
  Tween seq = Tweens::Sequence()
                  .Append(Tweens::Scale(a, 1.0f, 0.5f).SetEase(Ease::Linear))
                  .Join(Tweens::Scale(b, 2.0f, 1.0f).SetEase(Ease::Linear));
  Transform& c = MakeTransform("c", 0);
  // Insert places a tween at an absolute time. From 0.25 s for one second it ends at 1.25 s, past
  // the joined tween, and so sets the sequence's length.
  seq.Insert(0.25f, Tweens::Scale(c, 1.0f, 1.0f).SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
  // At 0.5 s a is done, b is halfway to 2, and c has run for a quarter of its second.
  Frames(30);
  EXPECT_FLOAT_EQ(a.localScale().x, 1.0f);
  EXPECT_NEAR(b.localScale().x, 1.0f, 1e-4);
  EXPECT_NEAR(c.localScale().x, 0.25f, 1e-4) << "inserted a quarter second in";
}

TEST_F(TweenFixture, ALargeStepPlaysEverySkippedStepToItsEndInOrder) {
  Transform& t = MakeTransform("t", 0);
  std::vector<std::string> calls;
  Tweens::Sequence()
      .Append(Tweens::Scale(t, 3.0f, 0.2f).OnComplete([&] { calls.push_back("grow"); }))
      .AppendCallback([&] { calls.push_back("middle"); })
      .Append(Tweens::Scale(t, 1.0f, 0.2f).OnComplete([&] { calls.push_back("shrink"); }))
      .OnComplete([&] { calls.push_back("sequence"); });
  // One step of 5 s passes the whole 0.4 s sequence. The steps must still be played through in
  // order: a plain jump to the end would skip the inner callbacks, and the second scale has to
  // follow the first to end at 1.
  world.Step(5.0);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
  const std::vector<std::string> expected{"grow", "middle", "shrink", "sequence"};
  EXPECT_EQ(calls, expected);
}

namespace {
struct WobbleFixture : TweenFixture {
  Transform* washer = nullptr;
  int completions = 0;
  Tween wobble;
  void SetUp() override {
    washer = &MakeTransform("washer");
    // Auto-kill is off so that the handle stays usable after completion, and SetUpdate(true) runs
    // it on unscaled time. The completion callback captures the fixture, which owns the world and
    // so outlives the tween.
    wobble = Tweens::Sequence()
                 .Append(Tweens::Rotate(*washer, {0, 0, 2}, 0.25f).SetEase(Ease::Linear))
                 .Append(Tweens::Rotate(*washer, {0, 0, -2}, 0.5f).SetEase(Ease::Linear))
                 .Append(Tweens::Rotate(*washer, {0, 0, 0}, 0.25f).SetEase(Ease::Linear))
                 .SetLoops(2)
                 .SetAutoKill(false)
                 .SetUpdate(true)
                 .OnComplete([this] { ++completions; })
                 .Pause();
  }
};
}  // namespace

TEST_F(WobbleFixture, APausedSequenceWaitsUntilRestarted) {
  Frames(30);
  EXPECT_NEAR(ZAngle(*washer), 0, 1e-4);
  EXPECT_FALSE(wobble.IsPlaying());
  wobble.Restart();
  Frames(15);
  EXPECT_TRUE(wobble.IsPlaying());
  EXPECT_NEAR(ZAngle(*washer), 2.0f, 1e-3);
}

TEST_F(WobbleFixture, TwoLoopsPlayTheStepsTwiceThenCompleteOnce) {
  wobble.Restart();
  struct Probe {
    int frames;  // from the restart
    float z;
  };
  // Frame 6 is 0.1 s into the 0.25 s rise, so 0.4 of 2° is 0.8. Frame 30 is halfway from 2 to -2,
  // at 0. Frames 66 to 120 repeat the shape in the second loop.
  const Probe probes[] = {{6, 0.8f},  {15, 2.0f}, {30, 0.0f},   {45, -2.0f}, {60, 0.0f},
                          {66, 0.8f}, {75, 2.0f}, {105, -2.0f}, {120, 0.0f}};
  int at = 0;
  for (const Probe& p : probes) {
    // Probe times count from the restart, so only the difference from the last probe is stepped.
    Frames(p.frames - at);
    at = p.frames;
    EXPECT_NEAR(ZAngle(*washer), p.z, 1e-3) << "frame " << p.frames;
    // The end of the first loop, at frame 60, must not count as a completion.
    EXPECT_EQ(completions, p.frames == 120 ? 1 : 0) << "frame " << p.frames;
  }
  EXPECT_EQ(wobble.CompletedLoops(), 2);
  // Another second shows that a completed tween, though kept, neither runs on nor reports its end
  // again.
  Frames(60);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(wobble.IsActive()) << "kept after completion (auto-kill off)";
  EXPECT_TRUE(wobble.IsComplete());
}

TEST_F(WobbleFixture, RunsOnRealTimeUnderAPausedTimeScale) {
  // At this scale 120 frames pass only 0.02 s of game time, so the wobble can complete only on
  // real time.
  world.SetTimeScale(0.01f);
  wobble.Restart();
  Frames(120);
  EXPECT_EQ(completions, 1);
}

TEST_F(WobbleFixture, RestartGoesBackToTheBeginningAndTheCapturedStart) {
  wobble.Restart();
  Frames(45);
  EXPECT_NEAR(ZAngle(*washer), -2.0f, 1e-3);
  wobble.Restart();
  // No frame has been stepped since Restart, so the call itself must have put the start value
  // back.
  EXPECT_NEAR(ZAngle(*washer), 0.0f, 1e-3) << "back to the start value captured at first start";
  EXPECT_FLOAT_EQ(wobble.Elapsed(), 0);
  Frames(15);
  EXPECT_NEAR(ZAngle(*washer), 2.0f, 1e-3);
  // With the 15 frames before them, these run well past the 120 that the wobble needs.
  Frames(200);
  EXPECT_EQ(completions, 1) << "a restart before the end leaves one completion";
  wobble.Restart();  // after completion, too
  Frames(120);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenFixture, RestartIncludesTheDelay) {
  Transform& t = MakeTransform("t", 0);
  Tween tween = Tweens::Scale(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).SetAutoKill(false);
  // One frame short of the half-second delay.
  Frames(29);
  EXPECT_FLOAT_EQ(t.localScale().x, 0.0f) << "still in its delay";
  Frames(31);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
  tween.Restart();
  // The target returns to its start at once, although the delay has still to pass.
  EXPECT_FLOAT_EQ(t.localScale().x, 0.0f);
  Frames(29);
  EXPECT_FLOAT_EQ(t.localScale().x, 0.0f) << "the delay is waited out again";
  // 29 + 16 = 45 frames are 0.75 s: 0.5 s of delay, then half of the half-second scale.
  Frames(16);
  EXPECT_NEAR(t.localScale().x, 0.5f, 1e-4);
}

TEST_F(TweenFixture, RestartKeepsTheFirstCapturedStartEvenIfTheTargetWasMovedSince) {
  // A pop-up that is shrunk to 0 by hand before each restart grows from 0 again.
  Transform& t = MakeTransform("emoji", 0);
  Tween seq = Tweens::Sequence()
                  .Append(Tweens::Scale(t, 1.0f, 0.1f))
                  .AppendInterval(0.7f)
                  .Append(Tweens::Scale(t, 0.0f, 0.1f))
                  .SetAutoKill(false)
                  .SetUpdate(true)
                  .Pause();
  seq.Restart();
  Frames(30);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
  // Moves the target away from the captured 0. Had Restart read the start again, the next check
  // would find 0.5.
  t.SetLocalScale(Vector3{0.5f});
  seq.Restart();
  EXPECT_FLOAT_EQ(t.localScale().x, 0.0f);
  // Three frames are half of the 0.1 s growth, so the scale lies strictly between the ends.
  Frames(3);
  EXPECT_GT(t.localScale().x, 0.0f);
  EXPECT_LT(t.localScale().x, 1.0f);
}

TEST_F(TweenFixture, PauseHoldsAndPlayResumes) {
  Transform& t = MakeTransform("t", 0);
  Tween tween = Tweens::Scale(t, 1.0f, 1.0f).SetEase(Ease::Linear);
  Frames(30);
  tween.Pause();
  // The second spent paused must not count: after Play the value goes on from 0.5, not from where
  // the clock would have taken it.
  Frames(60);
  EXPECT_NEAR(t.localScale().x, 0.5f, 1e-4);
  EXPECT_FALSE(tween.IsPlaying());
  tween.Play();
  Frames(15);
  EXPECT_NEAR(t.localScale().x, 0.75f, 1e-4);
  Frames(15);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenFixture, UnscaledTweensIgnoreTheTimeScaleAndScaledOnesFollowIt) {
  Transform& real = MakeTransform("real", 0);
  Transform& game = MakeTransform("game", 0);
  world.SetTimeScale(0.01f);
  Tweens::Scale(real, 1.0f, 2.0f).SetEase(Ease::Linear).SetUpdate(true);
  Tweens::Scale(game, 1.0f, 2.0f).SetEase(Ease::Linear);
  // Two real seconds finish the unscaled tween, while the scaled one has seen 0.02 s of its 2 s, a
  // hundredth of the way.
  Frames(120);
  EXPECT_FLOAT_EQ(real.localScale().x, 1.0f);
  EXPECT_NEAR(game.localScale().x, 0.01f, 1e-4);
}

TEST_F(TweenFixture, AFloatTweenCallsItsUpdateEveryFrameAndCompletesOnce) {
  // A stars counter: 0 to 3 over 2 s, showing whole numbers only.
  float value = 0;
  std::vector<int> shown;
  int completed = 0;
  Tweens::To([&] { return value; }, [&](float v) { value = v; }, 3.0f, 2.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(true)
      .OnUpdate([&] {
        // The cast cuts the fraction off, so 3 is shown only if the last update sees exactly 3; an
        // end at 2.9999 would leave the list at 2.
        const int whole = static_cast<int>(value);
        if (shown.empty() || shown.back() != whole) shown.push_back(whole);
      })
      .OnComplete([&] { ++completed; });
  int updates = 0;
  // Lasts 30 frames out of the 150 stepped. The final frame counts as an update, and none follow
  // it.
  Tweens::To([&] { return 0.0f; }, [](float) {}, 1.0f, 0.5f).OnUpdate([&] { ++updates; });
  Frames(150);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FLOAT_EQ(value, 3.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(updates, 30);
}

TEST_F(TweenFixture, LoopsRestartFromTheStartValues) {
  float value = 10;
  std::vector<float> seen;
  Tween tween = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 20.0f, 0.5f)
                    .SetEase(Ease::Linear)
                    .SetLoops(3)
                    .OnUpdate([&] { seen.push_back(value); });
  // 45 frames are 0.75 s: one loop of 0.5 s and half of the next. A loop that took its start from
  // the current value would begin at 20 and stay there.
  Frames(45);
  EXPECT_NEAR(value, 15.0f, 1e-3) << "second loop, halfway, from 10 again";
  EXPECT_EQ(tween.CompletedLoops(), 1);
  Frames(45);
  EXPECT_FLOAT_EQ(value, 20.0f);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenFixture, InfiniteLoopsRunUntilKilled) {
  Transform& t = MakeTransform("spinner", 0);
  int completed = 0;
  Tween tween = Tweens::Scale(t, 1.0f, 0.25f).SetLoops(-1).OnComplete([&] { ++completed; });
  // 1200 frames are 20 s, and 20 / 0.25 = 80 loops.
  Frames(60 * 20);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_EQ(tween.CompletedLoops(), 80);
  tween.Kill();
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(completed, 0) << "a kill is not a completion";
}

TEST_F(TweenFixture, KillWithCompleteJumpsToTheEnd) {
  Transform& t = MakeTransform("t", 0);
  int completed = 0;
  Tween tween = Tweens::Scale(t, 1.0f, 1.0f).OnComplete([&] { ++completed; });
  Frames(10);
  // Writes the end value and calls OnComplete inside this call, without waiting for a Step. Plain
  // Kill does neither.
  tween.Kill(true);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenFixture, ADestroyedTargetEndsTheTweenQuietly) {
  GameObject& go = GameObject::Create("pop-up");
  go.transform().SetLocalScale(Vector3{0});
  int completed = 0;
  Tween scale = Tweens::Scale(go.transform(), 1.0f, 1.0f).OnComplete([&] { ++completed; });
  // Auto-kill off keeps a tween past its completion, not past the loss of its target, so this one
  // has to go as well.
  Tween seq = Tweens::Sequence().Append(Tweens::Scale(go.transform(), 2.0f, 1.0f)).SetAutoKill(false).OnComplete([&] {
    ++completed;
  });
  Frames(10);
  world.Destroy(go);
  Frames(120);
  EXPECT_FALSE(scale.IsActive());
  EXPECT_FALSE(seq.IsActive()) << "even a kept sequence goes with its target";
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(world.tweens().ActiveCount(), 0);
}

namespace {
// Another test file has a Counter of its own; the unnamed namespace keeps the two types apart if
// both files are linked into one program.
class Counter : public Component {
 public:
  float value = 0;
};
}  // namespace

TEST_F(TweenFixture, ALinkedFloatTweenStopsWhenItsObjectIsDestroyed) {
  for (bool throughSetLink : {true, false}) {
    SCOPED_TRACE(throughSetLink ? "SetLink" : "Tweens::To(link, ...)");
    GameObject& go = GameObject::Create("hud");
    Counter& counter = go.AddComponent<Counter>();
    // The getter and setter hold a bare pointer, which says nothing about the component's life.
    // Only the link tells the tween when to stop calling them.
    Counter* raw = &counter;
    int sets = 0;
    auto get = [raw] { return raw->value; };
    auto set = [raw, &sets](float v) {
      raw->value = v;
      ++sets;
    };
    Tween tween =
        throughSetLink ? Tweens::To(get, set, 5.0f, 1.0f).SetLink(counter) : Tweens::To(counter, get, set, 5.0f, 1.0f);
    Frames(10);
    EXPECT_EQ(sets, 10);
    world.Destroy(go);
    // Destroy only marks the object. This frame still updates the tween, giving the eleventh set,
    // and then removes the object.
    Frames(1);
    EXPECT_EQ(sets, 11) << "the object lives until the end of the frame in which it was destroyed";
    Frames(60);
    EXPECT_EQ(sets, 11) << "no setter call reaches a destroyed component";
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST_F(TweenFixture, OfTwoTweensOnOneTargetTheLaterOneWinsWhateverPoolSlotItTook) {
  Transform& menu = MakeTransform("menu", 0);
  Transform& other = MakeTransform("other", 0);
  // Ends within six frames and leaves a free slot ahead of the one that the opening tween uses.
  Tween early = Tweens::Scale(other, 1.0f, 0.1f);  // takes the first slot, then frees it
  Tween open = Tweens::ScaleY(menu, 1.0f, 0.5f).SetEase(Ease::Linear);
  Frames(15);
  EXPECT_FALSE(early.IsActive());
  const float halfOpen = menu.localScale().y;
  EXPECT_NEAR(halfOpen, 0.5f, 1e-4);
  // Both tweens now write the same y for 15 more frames. Updating in slot order would run this one
  // first and let the opening overwrite it; updates must follow the order of creation.
  Tween close = Tweens::ScaleY(menu, 0.0f, 0.5f).SetEase(Ease::Linear);  // reuses the freed slot
  // The opening gains 1/30, about 0.033, per frame, so 0.05 leaves room for one such step. After
  // that the height must fall strictly from frame to frame.
  float last = halfOpen + 0.05f;  // the first frame still carries one step of the opening
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    EXPECT_LT(menu.localScale().y, last) << "closing from the first frame on, frame " << i;
    last = menu.localScale().y;
  }
  EXPECT_FLOAT_EQ(menu.localScale().y, 0.0f);
  EXPECT_FALSE(open.IsActive());
  EXPECT_FALSE(close.IsActive());
}

TEST_F(TweenFixture, StaleHandlesReadAsGoneAndDoNothing) {
  Transform& t = MakeTransform("t", 0);
  Tween old = Tweens::Scale(t, 5.0f, 1.0f);
  old.Kill();
  EXPECT_FALSE(old.IsActive());
  Tween fresh = Tweens::Scale(t, 1.0f, 0.5f).SetEase(Ease::Linear);  // reuses the pooled record
  // A handle that held nothing but a slot number would now pause and delay the new tween. These
  // calls, and those chained on their results, must have no effect.
  old.Pause().SetDelay(10).Restart();
  old.Kill();
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_TRUE(fresh.IsPlaying());
  Frames(30);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
  EXPECT_FALSE(Tween().IsActive());
  EXPECT_LE(world.tweens().PoolSize(), 2) << "records are reused";
}

TEST_F(TweenFixture, ATweenMayKillOrRestartItselfFromItsCallbacks) {
  Transform& t = MakeTransform("t", 0);
  // Declared before the tween is made, because the callback captures the handle by reference and
  // reads it only once frames run.
  Tween self;
  int updates = 0;
  self = Tweens::Scale(t, 1.0f, 1.0f).OnUpdate([&] {
    // The kill comes while the tween is in the middle of its own update, so the record and the
    // running callback must last until the call returns.
    if (++updates == 3) self.Kill();
  });
  Tween looper;
  int completions = 0;
  looper = Tweens::Scale(t, 1.0f, 0.1f).SetAutoKill(false).OnComplete([&] {
    // The first two completions restart the tween from inside its completion and the third lets it
    // rest. Three runs of six frames fit easily into the 120.
    if (++completions < 3) looper.Restart();
  });
  Frames(120);
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(self.IsActive());
  EXPECT_EQ(completions, 3);
  EXPECT_TRUE(looper.IsComplete());
}

TEST_F(TweenFixture, ACallbackThatReplacesItselfRunsTheReplacementFromThenOnAndOneThatDoesNotIsKept) {
  Transform& t = MakeTransform("t", 0);
  Tween tween;
  int first = 0, second = 0;
  tween = Tweens::Scale(t, 1.0f, 1.0f).OnUpdate([&] {
    // Replaces the callback that is running. The old one finishes its call, and the new one is
    // first called a frame later: 3 + 7 = 10 frames.
    if (++first == 3) tween.OnUpdate([&] { ++second; });
  });
  int kept = 0;
  // The ordinary case beside it: a callback that sets no replacement must still be in place after
  // each call.
  Tweens::Scale(t, 1.0f, 1.0f).OnUpdate([&] { ++kept; });
  Frames(10);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 7);
  EXPECT_EQ(kept, 10);
}

TEST_F(TweenFixture, MisuseIsReportedWhereItHappens) {
  Transform& t = MakeTransform("t");
  Tween started = Tweens::Scale(t, 2.0f, 1.0f);
  // Two frames make sure that the tween has started, which is what bars it from a sequence.
  Frames(2);
  Tween seq = Tweens::Sequence();
  EXPECT_THROW(seq.Append(started), SetupError) << "a running tween cannot join a sequence";
  Tween child = Tweens::Scale(t, 1.0f, 1.0f);
  seq.Append(child);
  EXPECT_THROW(child.Pause(), SetupError) << "children are controlled through their sequence";
  // A tween belongs to one sequence at most.
  EXPECT_THROW(Tweens::Sequence().Append(child), SetupError);
  // Append needs a sequence to act on, and this handle names a plain scale tween.
  EXPECT_THROW(started.Append(Tweens::Scale(t, 1.0f, 1.0f)), SetupError);
  EXPECT_THROW(Tweens::Scale(t, 1.0f, -1.0f), SetupError);
  // A child with endless loops has no length, so nothing after it could be given a time.
  EXPECT_THROW(seq.Append(Tweens::Scale(t, 1.0f, 1.0f).SetLoops(-1)), SetupError);
}

TEST_F(TweenFixture, LongDurationsKeepTheirPrecision) {
  float value = 0;
  // Near 300 s a float clock rounds by up to about 1.5e-5 s per frame, and 18000 such errors can
  // add up. The tolerance of 1e-4 allows only 0.06 s of the 600.
  Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 600.0f).SetEase(Ease::Linear);
  Frames(60 * 300);
  EXPECT_NEAR(value, 0.5f, 1e-4);
  Frames(60 * 300);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenFixture, AZeroDurationTweenLandsOnItsTargetInItsFirstFrame) {
  Transform& t = MakeTransform("t", 0);
  int completed = 0;
  // With no duration there is nothing to divide the elapsed time by, so the tween has to count as
  // finished on its first update.
  Tween tween = Tweens::Scale(t, 1.0f, 0.0f).OnComplete([&] { ++completed; });
  Frames(1);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenFixture, ASequenceInsideASequencePlaysItsOwnLoops) {
  Transform& t = MakeTransform("t", 0);
  Tween inner = Tweens::Sequence()
                    .Append(Tweens::Scale(t, 1.0f, 0.25f).SetEase(Ease::Linear))
                    .Append(Tweens::Scale(t, 0.0f, 0.25f).SetEase(Ease::Linear))
                    .SetLoops(2);
  // The inner loops count towards the length: two of 0.5 s and then the 0.5 s interval make 1.5 s.
  Tween outer = Tweens::Sequence().Append(inner).AppendInterval(0.5f);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  Frames(45);  // 0.75 s: second loop of the inner sequence, growing again
  EXPECT_NEAR(t.localScale().x, 1.0f, 1e-4);
  Frames(15);
  EXPECT_NEAR(t.localScale().x, 0.0f, 1e-4);
  EXPECT_TRUE(outer.IsActive()) << "the interval is still to run";
  Frames(30);
  EXPECT_FALSE(outer.IsActive());
}
