// The washer in the real scene: lowering, vibration, obstacle hits, the fall and the revive.
#include "SceneFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Time.h"

using namespace gptest;

namespace {
// Orders an obstacle and runs until the washer's hit count reaches hits.
bool RunIntoObstacle(GameplayScene& s, int hits) {
  // The wait is on the running total, so a second wall in the same level needs hits = 2. Timing
  // out after 10 s of frames returns false, which callers assert on.
  s.spawner->OrderObstacle();
  return s.RunUntil([&] { return s.washer->hitCounter >= hits; }, 10);
}
}  // namespace

TEST_F(GameplayScene, TheFirstPressStartsTheLevelAndTheWasherLowersFromTheNextFrame) {
  const float rest = washer->transform().localPosition().y;
  Press();
  EXPECT_TRUE(spawner->gameStarted);
  Step();
  EXPECT_LT(washer->transform().localPosition().y, rest);
  // 72 frames are more than the descent needs, so this also checks that the washer stays at the
  // bottom of its travel instead of overshooting it.
  Seconds(1.2);
  EXPECT_NEAR(washer->transform().localPosition().y, rest - washer->moveDistance, 1e-4)
      << "arrives exactly when t reaches 1";
}

TEST_F(GameplayScene, AHeldWasherVibratesEveryThreeTenthsOfASecond) {
  Press();
  // Press has already stepped one frame by now, so the hold began up to a frame before start. The
  // 0.02 tolerance is just over one frame (0.0167 s).
  const double start = world.time();
  Seconds(1.0);
  const auto lines = Lines("vibrate");
  // Must stop the test on a mismatch, since the loop below indexes three lines. A fourth vibration
  // would be due at 1.2 s, outside the 60 frames stepped.
  ASSERT_EQ(lines.size(), 3u);
  const double expected[] = {0.3, 0.6, 0.9};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(lines[i]["t"].get<double>() - start, expected[i], 0.02) << "vibration " << i;
}

TEST_F(GameplayScene, ANewHoldContinuesTheVibrationCountOfThePreviousOne) {
  Press();
  Seconds(0.2);
  Release();
  // If lifted time counted, 0.2 + 0.5 s would pass the 0.3 s interval and a vibration would show
  // up here.
  Seconds(0.5);
  EXPECT_TRUE(Lines("vibrate").empty());
  Press();
  const double start = world.time();
  // No vibration was traced up to the release check, so the first one found belongs to the second
  // hold. It is due after the remaining 0.3 - 0.2 = 0.1 s.
  ASSERT_TRUE(RunUntil([&] { return !Lines("vibrate").empty(); }, 1));
  EXPECT_NEAR(world.time() - start, 0.1, 0.04) << "0.2 s of the first hold counted already";
}

TEST_F(GameplayScene, AFirstHitWobblesRisesFastAndGivesControlBackAfterTwiceTheCollisionSpeed) {
  Press();
  // Keeps the level from running out while the wall travels to the washer, which may take up to 10
  // s.
  spawner->maxGameTime = 100;
  spawner->obstacleGap = 100;  // the ordered wall only: the held washer meets no second one
  ASSERT_TRUE(RunIntoObstacle(*this, 1));
  EXPECT_TRUE(washer->disableControls);
  EXPECT_EQ(Lines("obstacle_hit").size(), 1u);
  EXPECT_EQ(Popups("sad"), 1);
  EXPECT_TRUE(washer->seq.IsPlaying());
  // RunUntil returns in the very frame of the hit, so this is the height at which the rise begins.
  const float low = washer->transform().localPosition().y;
  Seconds(0.2);
  EXPECT_GT(washer->transform().localPosition().y, low + 0.6f * washer->moveDistance) << "rises at ten times the speed";
  // Read 12 frames after the hit, not at it; the check below adds those 0.2 s back to get the full
  // time without control.
  const double hitAt = world.unscaledTime();
  ASSERT_TRUE(RunUntil([&] { return !washer->disableControls; }, 3));
  EXPECT_NEAR(world.unscaledTime() - hitAt + 0.2, 2 * washer->collisionSpeed, 0.05);
  // No Release or new Press happens in this test, so the drop measured next comes from the
  // original touch taking effect again.
  const float up = washer->transform().localPosition().y;
  Seconds(0.3);
  EXPECT_LT(washer->transform().localPosition().y, up) << "the finger is still down: it lowers again";
  EXPECT_FALSE(Lines("level_end").size());
}

TEST_F(GameplayScene, ASecondHitMakesTheWasherFallAndLosesTheLevelWithZeroCleanliness) {
  Press();
  spawner->maxGameTime = 100;
  // Set by hand so that the lost level has something to report: the collected star must come out
  // as 0, while the total keeps at least these 2. The total is only bounded from below because
  // more stars may pass during the run.
  spawner->totalStars = 2;  // stars that passed still count as passed
  spawner->starsCollected = 1;
  ASSERT_TRUE(RunIntoObstacle(*this, 1));
  // Waits out the wobble so the second wall is met under normal control; a hit inside the wobble
  // has its own test.
  ASSERT_TRUE(RunUntil([&] { return !washer->disableControls; }, 3));
  ASSERT_TRUE(RunIntoObstacle(*this, 2));
  EXPECT_TRUE(washer->playerFalling);
  EXPECT_EQ(washer->gameObject().layer, gameplay::PlayerController::kFallLayer);
  EXPECT_FALSE(washer->rb->isKinematic);
  ASSERT_EQ(Lines("fall").size(), 1u);
  const auto end = Lines("level_end");
  // Guards the end[0] reads below, and shows that the fall ends the level exactly once.
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0]["won"], false);
  EXPECT_EQ(end[0]["cleanliness"], 0.0);
  EXPECT_EQ(end[0]["stars_collected"], 0);
  EXPECT_GE(end[0]["stars_total"].get<int>(), 2);
  const float y = washer->transform().localPosition().y;
  Seconds(0.5);
  EXPECT_LT(washer->transform().localPosition().y, y - 0.5f) << "left to gravity";
}

TEST_F(GameplayScene, AHitDuringTheWobbleIsTheSecondHit) {
  Press();
  // Calling the hit handler directly, without a wall, fixes the time between hits: 0.2 s, still
  // within the wobble that keeps the controls disabled.
  washer->CollisionBehavior();
  ASSERT_TRUE(washer->disableControls);
  Seconds(0.2);
  washer->CollisionBehavior();
  EXPECT_TRUE(washer->playerFalling);
  EXPECT_EQ(Lines("level_end").size(), 1u);
  washer->CollisionBehavior();
  EXPECT_EQ(Lines("fall").size(), 1u) << "further hits while falling are ignored";
}

TEST_F(GameplayScene, AReviveContinuesTheLevelButKeepsTheHitCount) {
  Press();
  // Two hits with no frame between them are enough to bring on the fall, so no obstacles have to
  // be ordered.
  washer->CollisionBehavior();
  washer->CollisionBehavior();
  ASSERT_TRUE(washer->playerFalling);
  Seconds(0.5);
  // Taken after the half second of falling. No frame is stepped between here and the comparison,
  // so exact equality holds unless the revive itself touches the clock.
  const float gameTime = spawner->gameTime;
  engine::Time::SetTimeScale(0.01f);  // as behind the kit's dialogue
  washer->RevivePlayer();
  EXPECT_TRUE(spawner->gameStarted);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(washer->playerFalling);
  EXPECT_FALSE(washer->disableControls);
  EXPECT_TRUE(washer->rb->isKinematic);
  EXPECT_EQ(washer->gameObject().layer, gameplay::PlayerController::kPlayLayer);
  EXPECT_EQ(washer->transform().localPosition(), washer->startPos);
  EXPECT_EQ(washer->hitCounter, 2);
  EXPECT_EQ(spawner->gameTime, gameTime) << "the clock goes on from where it stood";
  washer->CollisionBehavior();
  EXPECT_TRUE(washer->playerFalling) << "after a revive the next hit falls at once";
}

TEST_F(GameplayScene, NextLevelResetsTheRunTheWasherAndTheStreakBeforeTheLevelLength) {
  Press();
  // Three counts in a row bring the platforms to combo speed, which NextLevel then has to undo.
  for (int i = 0; i < 3; ++i) spawner->ComboCount(false);
  ASSERT_EQ(spawner->platformSpeed, spawner->comboSpeed);
  washer->CollisionBehavior();
  washer->CollisionBehavior();
  spawner->NextLevel();
  EXPECT_EQ(spawner->platformSpeed, spawner->startSpeed);
  // 12 / 0.9 is about 13.33 s. The length depends on the platform speed, so the speed has to be
  // reset before the length is computed.
  EXPECT_FLOAT_EQ(spawner->maxGameTime, 12 / 0.9f) << "computed at the start speed";
  EXPECT_EQ(washer->hitCounter, 0);
  EXPECT_FALSE(washer->playerFalling);
  EXPECT_FALSE(spawner->gameStarted);
  EXPECT_EQ(spawner->comboCount(), 0);
  EXPECT_EQ(spawner->totalVertexCount, 0);
  EXPECT_TRUE(hud->tapToContinue->activeSelf());
  // The finger is still down from the first press; it has to lift before a new press can start the
  // level.
  Release();
  Press();
  EXPECT_TRUE(spawner->gameStarted) << "the next level starts on the next press";
  // Counted over the whole trace: one start from the first press and one from this press.
  EXPECT_EQ(Lines("level_start").size(), 2u);
}

TEST_F(GameplayScene, TheWasteWarningShowsOncePerPlatformContact) {
  Press();
  auto* painter = washer->dishPainter.get();
  // Looking upstream of -0.5 skips a plate already under the head near x = 0, so the contact
  // awaited below is a fresh one.
  gameplay::PlatformData* next = NextPlateBefore(-0.5f);
  ASSERT_TRUE(RunUntil([&] { return painter->currentPlatform.get() == next && washer->inPlatform; }, 3));
  // The head is on a platform that holds a plate while the zone reports none.
  washer->plateInRange = false;
  // The flag is cleared before each of the two steps because the zone can set it again. Two frames
  // without a plate on the same platform must still give a single popup.
  Step();
  washer->plateInRange = false;
  Step();
  EXPECT_EQ(Popups("waste"), 1);
  ASSERT_TRUE(RunUntil([&] { return !washer->inPlatform; }, 2));
  EXPECT_FALSE(washer->showWasteWarning) << "leaving the platform re-arms the warning";
}

TEST_F(GameplayScene, TheHitboxTouchesObstaclesOnly) {
  namespace P = engine::Physics;
  const int hitbox = gameplay::PlayerController::kPlayLayer;
  // False means the pair may collide, so layer 9 is the one tested layer that the hitbox can
  // touch.
  EXPECT_FALSE(P::GetIgnoreLayerCollision(hitbox, 9));
  for (int layer : {0, 8, 10, 11, 12, 13, 14}) EXPECT_TRUE(P::GetIgnoreLayerCollision(hitbox, layer)) << layer;
  // A full level held down over plates hits nothing.
  Press();
  Seconds(4);
  EXPECT_EQ(washer->hitCounter, 0);
}

TEST_F(GameplayScene, ContactsOutsideARunningLevelAreNoHits) {
  washer->CollisionBehavior();  // before the first press
  EXPECT_EQ(washer->hitCounter, 0);
  Press();
  // Ends the level and emits its one level_end line; the two contacts that follow must add neither
  // a hit nor a second end.
  spawner->GameComplete(true);
  washer->CollisionBehavior();  // a washer still rising after the end
  washer->CollisionBehavior();
  EXPECT_EQ(washer->hitCounter, 0);
  EXPECT_FALSE(washer->playerFalling);
  EXPECT_EQ(Lines("level_end").size(), 1u) << "a finished level is not ended a second time";
}

TEST_F(GameplayScene, HoldingOverAnEmptySlotWarnsOnceAndBreaksTheStreakWhileHoldingAcrossPlatesNever) {
  spawner->maxGameTime = 1000;
  spawner->obstacleGap = 1000;  // no walls
  spawner->emptyGap = 0;        // and no empty slot until one is ordered
  Press();
  Seconds(8);  // the washer held down across a run of plates and the gaps between them
  ASSERT_GE(Lines("plate").size(), 6u);
  EXPECT_EQ(Popups("waste"), 0) << "the gaps between plates are no waste";
  ASSERT_GE(spawner->comboCount(), 3) << "clean plates in a row: a streak";
  // Works as a request: the flag drops back to false once the slot has been laid, which is what
  // the next wait looks for.
  spawner->spawnEmpty = true;
  ASSERT_TRUE(RunUntil([&] { return !spawner->spawnEmpty; }, 3));
  // Platforms are sorted with the largest X first, so the last one is the farthest upstream, the
  // slot just laid.
  gameplay::PlatformData* slot = Platforms().back();
  ASSERT_TRUE(slot->IsEmptySlot());
  EXPECT_EQ(slot->transform().childCount(), 0) << "neither plate nor wall";
  ASSERT_TRUE(RunUntil([&] { return Popups("waste") > 0; }, 8)) << "the held washer meets the slot";
  EXPECT_LT(std::abs(X(slot)), 0.5f) << "warned while over the slot";
  EXPECT_EQ(spawner->comboCount(), 0) << "the streak is broken";
  Seconds(0.4);
  EXPECT_GT(hud->dontMissCreamTxt->transform().localScale().x, 0.5f) << "the warning is on screen";
  Seconds(3);
  EXPECT_EQ(Popups("waste"), 1) << "once for the slot, none for the plates after it";
  // The count covers the whole trace, so going from at least 6 to more than 8 shows that plates
  // were washed after the slot and still raised no warning.
  EXPECT_GT(Lines("plate").size(), 8u);
}

TEST_F(GameplayScene, ALiftedWasherPassesAnEmptySlotWithoutAWarning) {
  spawner->maxGameTime = 1000;
  spawner->obstacleGap = 1000;
  spawner->emptyGap = 0;
  Press();
  Release();
  spawner->spawnEmpty = true;
  ASSERT_TRUE(RunUntil([&] { return !spawner->spawnEmpty; }, 3));
  engine::Ref<gameplay::PlatformData> slot(Platforms().back());
  // Past x = 1 the slot is well clear of the washer; a held washer is warned within 0.5 of x = 0.
  ASSERT_TRUE(RunUntil([&] { return X(slot.get()) > 1; }, 8));
  EXPECT_EQ(Popups("waste"), 0);
}

TEST_F(GameplayScene, AWallHitAndACaughtStarBurstAtTheWasherAndFadeAgain) {
  spawner->maxGameTime = 1000;
  spawner->obstacleGap = 1000;
  // The star case comes first because it needs no running level, while the wall case presses and
  // leaves the washer hit.
  const struct {
    const char* name;
    std::function<bool()> trigger;
    engine::GameObject* fx;
  } cases[] = {
      {"star",
       [&] {
         washer->PlayStarEffect();
         return true;
       },
       washer->starFx.get()},
      {"wall",
       [&] {
         Press();
         return RunIntoObstacle(*this, 1);
       },
       washer->hitFx.get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.fx, nullptr);
    // An effect is a particle system on the root plus one on each child; a child without one fails
    // the null check below.
    std::vector<engine::ParticleSystem*> parts{c.fx->GetComponent<engine::ParticleSystem>()};
    for (int i = 0; i < c.fx->transform().childCount(); ++i)
      parts.push_back(c.fx->transform().GetChild(i)->gameObject().GetComponent<engine::ParticleSystem>());
    for (auto* p : parts) {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->particleCount(), 0) << "quiet until it happens";
    }
    ASSERT_TRUE(c.trigger());
    Step();
    for (auto* p : parts) EXPECT_GT(p->particleCount(), 0) << p->gameObject().name;
    // The z of a screen point is the distance from the camera, so the smaller value is nearer to
    // the viewer.
    const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(c.fx->transform().position());
    const engine::Vector3 washerAt = engine::Camera::main()->WorldToScreenPoint(washer->transform().position());
    EXPECT_LT(at.z, washerAt.z) << "in front of the washer, towards the camera";
    Seconds(1);
    for (auto* p : parts) EXPECT_EQ(p->particleCount(), 0) << "a one-shot burst";
  }
}

namespace {
// The lather on a platform's plate.
engine::ParticleSystem* Lather(const gameplay::PlatformData* p) {
  // Null for a null platform, one without a plate or one without a clean mesh, so callers can pass
  // any platform.
  return p && p->HasPlate() && p->cleanMFilter ? p->cleanMFilter->GetComponent<engine::ParticleSystem>() : nullptr;
}
}  // namespace

TEST_F(GameplayScene, LatherStaysOnTheWashedPlateAsItRidesOnAndHasPoppedSoonAfterThePlateLeftTheHead) {
  spawner->maxGameTime = 1000;
  spawner->obstacleGap = 1000;
  auto* painter = washer->GetComponentInChildren<gameplay::DishPainter>();
  ASSERT_NE(painter, nullptr);
  ASSERT_NE(painter->flakes.get(), nullptr);
  Press();
  engine::Ref<gameplay::PlatformData> washed;
  ASSERT_TRUE(RunUntil(
      [&] {
        // The loop does not stop at the first match: if several plates have lather, the one
        // farthest upstream is kept, which has the longest ride still ahead.
        for (auto* p : Platforms())
          if (auto* foam = Lather(p); foam && foam->particleCount() > 0) washed = p;
        return static_cast<bool>(washed);
      },
      5));
  engine::ParticleSystem& foam = *Lather(washed.get());
  // A copy taken once: the plates move along X past the head, so its edge serves as a fixed mark
  // for the rest of the test.
  const engine::Bounds head = painter->col->bounds();
  // Largest world X of the lather, turned from the plate's space into the world's so that the
  // plate's travel counts. With no particles it gives -1e9.
  const auto farthest = [&] {
    float x = -1e9f;
    for (const auto& q : foam.particles()) x = std::max(x, foam.transform().TransformPoint(q.position).x);
    return x;
  };
  EXPECT_LT(farthest(), head.max.x + 0.1f) << "made under the head";
  int crumbs = 0;
  // Samples before each step and keeps the highest count over 18 frames (0.3 s), as crumbs may be
  // gone again by the end of the loop.
  for (int frame = 0; frame < 18; ++frame, Step()) crumbs = std::max(crumbs, painter->flakes->particleCount());
  EXPECT_GT(crumbs, 0) << "crumbs knocked off with it";
  EXPECT_GT(farthest(), head.max.x + 0.2f) << "carried away from the head with the plate";
  ASSERT_TRUE(RunUntil([&] { return X(washed.get()) > head.max.x + 0.5f; }, 3)) << "the plate has passed the head";
  Seconds(1.55);
  EXPECT_EQ(foam.particleCount(), 0);
}

TEST_F(GameplayScene, NeitherLatherNorCrumbsComeFromPlatesWithNothingLeftToClean) {
  spawner->maxGameTime = 1000;
  spawner->obstacleGap = 1000;
  auto* painter = washer->GetComponentInChildren<gameplay::DishPainter>();
  ASSERT_NE(painter, nullptr);
  // Marks every vertex as already cleaned, before the press so the washer cannot clean any first.
  // Only platforms active now are marked, which is why the run below is kept to 2 s.
  for (auto* p : Platforms()) std::fill(p->dirtyVertexColored.begin(), p->dirtyVertexColored.end(), std::uint8_t{1});
  Press();
  int framesOverAPlate = 0, particles = 0;
  for (int frame = 0; frame < 120; ++frame) {
    Step();
    // Adds 1 for each frame with a plate under the head. Without this count the zero below would
    // also pass if the head never met a plate.
    framesOverAPlate += painter->HasMeshFilter();
    // Summed over all frames, so a single particle in a single frame is enough to fail the test.
    particles += painter->flakes->particleCount();
    for (auto* p : Platforms())
      if (auto* foam = Lather(p)) particles += foam->particleCount();
  }
  EXPECT_GT(framesOverAPlate, 30) << "the head went over the plates";
  EXPECT_EQ(particles, 0);
}
