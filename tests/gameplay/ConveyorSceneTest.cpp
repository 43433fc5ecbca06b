// The conveyor, the washing zone and the painting, driven through the real scene content.
#include <cmath>

#include "SceneFixture.h"
#include "gameplay/AutoplayBot.h"
#include "gameplay/CameraFitter.h"
#include "gameplay/PaintKernel.h"
#include "gameplay/SceneBehaviours.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"
#include "scenes/PlateShapes.h"

using namespace gptest;
using engine::Vector3;

TEST_F(GameplayScene, LaysSixPlatformsWithPlatesAroundTheWasher) {
  const auto platforms = Platforms();
  ASSERT_EQ(platforms.size(), 6u);
  // Six platforms stand in a symmetric line, one length apart: the front one is at 6 - 6/2 - 1 = 2
  // and each later one a length further back, down to -3. Index 2 is the platform under the
  // washer.
  const float expected[] = {2, 1, 0, -1, -2, -3};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(X(platforms[i]), expected[i], 0.05f) << "platform " << i;
    EXPECT_TRUE(platforms[i]->HasPlate());
    EXPECT_NEAR(platforms[i]->transform().GetChild(0)->localPosition().y, 0.9f, 1e-5);
  }
  EXPECT_FLOAT_EQ(spawner->maxGameTime, 12 / 0.9f) << "level 1: twelve plates at speed 0.9";
}

TEST_F(GameplayScene, RecyclesPlatformsThatLeaveTheViewAndKeepsTheLineWhole) {
  // The camera tests expect at least 18 platforms recycled in 20 s, so twelve seconds replace
  // about ten. That is more than the six laid at the start, so the spacing below is that of
  // recycled platforms.
  Seconds(12);
  const auto platforms = Platforms();
  ASSERT_EQ(platforms.size(), 6u) << "one new platform for each one recycled";
  // The list runs from the front of the belt to its rear, so each difference is positive. Starting
  // at 1 keeps i - 1 valid.
  for (std::size_t i = 1; i < platforms.size(); ++i)
    EXPECT_NEAR(X(platforms[i - 1]) - X(platforms[i]), 1.0f, 1e-3) << "spacing stays one length";
  EXPECT_LT(X(platforms.front()), 4.5f) << "the front platform was recycled on leaving the view";
  const auto* fitter = engine::FindObjectOfType<gameplay::CameraFitter>();
  ASSERT_NE(fitter, nullptr);
  // Adding half a length gives the right edge of the rear platform, so the whole platform must lie
  // left of the view and not just its far end.
  EXPECT_LT(X(platforms.back()) + 0.5f, -fitter->VisibleHalfSpan(0.65f, 0.85f, -0.5f, 0.5f))
      << "the rear end stays out of sight";
  // Recycled plates went back dirty: every active plate's flags are clear before it is washed.
  for (auto* p : platforms)
    for (auto f : p->dirtyVertexColored) ASSERT_EQ(f, 0);
}

TEST_F(GameplayScene, EveryPlatformsColourBuffersHaveRoomForTheLargestPlateKind) {
  // Otherwise the first larger plate a recycled platform takes grows them in the middle of a level.
  std::size_t largest = 0;
  // The bound is taken from the shapes the scene can build, so a larger plate kind added later
  // raises it without an edit here.
  for (const auto& kind : scenes::PlateKinds())
    largest = std::max(largest, scenes::BuildPlateShape(kind).vertices.size());
  ASSERT_GT(largest, 0u);
  for (auto* p : Platforms()) {
    // Capacity is what matters: a vector resized within its capacity does not allocate, so a
    // platform can go from a small plate to the largest one without touching the heap.
    EXPECT_GE(p->colors.capacity(), largest);
    EXPECT_GE(p->colorsClean.capacity(), largest);
    EXPECT_GE(p->dirtyVertexColored.capacity(), largest);
    EXPECT_EQ(p->colors.size(), static_cast<std::size_t>(p->meshDirty->vertexCount()))
        << "sized by the plate it carries, not by the room kept";
  }
}

TEST_F(GameplayScene, PlatesThatPassBeforeTheFirstTouchAreNeitherCountedNorRated) {
  // At roughly a platform a second several plates cross the zone in this time, so the zeros below
  // come from the game not having started and not from an idle belt.
  Seconds(4);
  EXPECT_TRUE(Lines("plate").empty());
  EXPECT_EQ(spawner->totalVertexCount, 0);
  EXPECT_EQ(spawner->platePassedCounter, 0);
  EXPECT_FALSE(spawner->gameStarted);
}

TEST_F(GameplayScene, ThePlateInTheZoneAtTheFirstTouchIsNeitherCountedNorGivenAVerdict) {
  ASSERT_TRUE(washer->plateInRange) << "the plate at the washer is in the zone at start";
  Press();
  EXPECT_TRUE(spawner->gameStarted);
  EXPECT_TRUE(washer->skipStartPlate);
  ASSERT_EQ(Lines("level_start").size(), 1u);
  EXPECT_EQ(Lines("level_start")[0]["level"], 1);
  // Two lines are needed: the first is the start plate, traced but not counted, and the second is
  // the first plate that counts. That is why the passed counter is 1 after two lines and the
  // totals equal the second plate's alone.
  ASSERT_TRUE(RunUntil([&] { return Lines("plate").size() == 2; }, 3));
  const auto plates = Lines("plate");
  EXPECT_EQ(plates[0]["counted"], false);
  EXPECT_EQ(plates[1]["counted"], true);
  EXPECT_EQ(spawner->platePassedCounter, 1);
  EXPECT_EQ(spawner->totalVertexCount, plates[1]["total"].get<int>());
  EXPECT_EQ(spawner->coloredVertexCount, plates[1]["cleaned"].get<int>());
  // The start plate left the zone partly washed: no missed-spot or sad reaction for it.
  EXPECT_NE(plates[0]["rating"], "clean");
  // A clean second plate brings neither pop-up and any other result brings exactly one of the two,
  // so a verdict on the start plate would push the sum one too high.
  EXPECT_EQ(Popups("spot") + Popups("sad"), plates[1]["rating"] == "clean" ? 0 : 1);
}

TEST_F(GameplayScene, AHeldWasherCleansAWholePlateShowsTheHappyFaceOnceAndAdvancesTheStreak) {
  Press();
  // The belt moves towards positive x and the start plate is near 0, so a plate behind -0.5 has
  // not reached the washer and is washed from its first edge.
  gameplay::PlatformData* next = NextPlateBefore(-0.5f);
  ASSERT_NE(next, nullptr);
  engine::Ref<gameplay::PlatformData> target(next);
  ASSERT_TRUE(RunUntil([&] { return Lines("plate").size() == 2; }, 3));
  const auto line = Lines("plate")[1];
  EXPECT_EQ(line["rating"], "clean");
  EXPECT_EQ(line["cleaned"], line["total"]);
  EXPECT_GT(line["total"].get<int>(), 300);
  EXPECT_EQ(Popups("happy"), 1) << "as soon as the last vertex was painted, and only once";
  EXPECT_EQ(spawner->comboCount(), 1);
  auto* sparkle = target->transform().GetChild(0)->gameObject().GetComponent<engine::ParticleSystem>();
  ASSERT_NE(sparkle, nullptr);
  EXPECT_TRUE(sparkle->isPlaying()) << "the plate's effect plays as it leaves the zone";
  // Painted vertices show the clean surface and no dirt.
  const engine::Mesh& dirty = target->dirtyMFilter->mesh();
  const engine::Mesh& clean = target->cleanMFilter->mesh();
  // The dirty and the clean mesh share one vertex order, so index k is the same spot on both.
  // Washing shows as the dirt's alpha at 0 and the clean colour at full white.
  for (int k = 0; k < dirty.vertexCount(); ++k) {
    ASSERT_EQ(dirty.colors()[k].a, 0.0f);
    ASSERT_EQ(clean.colors()[k], engine::colors::white);
  }
}

TEST_F(GameplayScene, AnUntouchedPlateCountsNoneOfItsVerticesShowsTheSadFaceAndEndsAStreak) {
  Press();
  Release();
  ASSERT_TRUE(RunUntil([&] { return Lines("plate").size() == 1; }, 3)) << "the start plate";
  // The count is taken after the start plate has gone, so the comparison below measures only what
  // the untouched plate adds.
  const int sadBefore = Popups("sad");
  // Three calls stand in for three washed plates and are enough to reach the streak speed, which
  // the next line confirms. Without a running streak the later fall to the start speed would prove
  // nothing.
  for (int i = 0; i < 3; ++i) spawner->ComboCount(false);
  ASSERT_EQ(spawner->platformSpeed, spawner->comboSpeed);
  ASSERT_TRUE(RunUntil([&] { return Lines("plate").size() == 2; }, 3));
  const auto line = Lines("plate")[1];
  EXPECT_EQ(line["rating"], "missed");
  EXPECT_EQ(line["cleaned"], 0);
  EXPECT_EQ(spawner->coloredVertexCount, 0);
  // An untouched plate still adds all its vertices to the total and none to the coloured count,
  // which is how a miss lowers the cleanliness.
  EXPECT_EQ(spawner->totalVertexCount, line["total"].get<int>());
  EXPECT_EQ(Popups("sad"), sadBefore + 1);
  EXPECT_EQ(spawner->comboCount(), 0);
  EXPECT_EQ(spawner->platformSpeed, spawner->startSpeed) << "the streak's speed ends";
  const auto streaks = Lines("streak");
  // One line comes from the three calls above and one from the missed plate; a third would mean
  // that the start plate had touched the streak.
  ASSERT_EQ(streaks.size(), 2u);
  EXPECT_EQ(streaks[0]["on"], true);
  EXPECT_EQ(streaks[1]["on"], false);
}

TEST_F(GameplayScene, APlateWithOneVertexLeftShowsYouMissedASpot) {
  Press();
  // The washer is lifted so that the head cannot paint the one vertex left over; held down, it
  // could finish the plate and turn the result into a clean one.
  Release();
  gameplay::PlatformData* next = NextPlateBefore(-0.5f);
  ASSERT_NE(next, nullptr);
  // Painted all but its last vertex before it reaches the zone.
  std::fill(next->dirtyVertexColored.begin(), next->dirtyVertexColored.end() - 1, 1);
  ASSERT_TRUE(RunUntil([&] { return Lines("plate").size() == 2; }, 3));
  const auto line = Lines("plate")[1];
  EXPECT_EQ(line["rating"], "spot");
  EXPECT_EQ(line["cleaned"].get<int>(), line["total"].get<int>() - 1);
  EXPECT_EQ(Popups("spot"), 1);
  EXPECT_EQ(hud->spotTxt->text, "You missed a spot!");
  Seconds(0.2);
  EXPECT_GT(hud->spotTxt->transform().localScale().x, 0.0f) << "the pop-up is showing";
}

TEST_F(GameplayScene, PaintingMarksExactlyTheVerticesInsideTheHeadsWorldBox) {
  Press();
  gameplay::PlatformData* next = NextPlateBefore(-0.5f);
  ASSERT_NE(next, nullptr);
  auto* painter = washer->dishPainter.get();
  ASSERT_TRUE(RunUntil([&] { return painter->currentPlatform.get() == next && X(next) > -0.1f; }, 3));
  const engine::Mesh& mesh = next->dirtyMFilter->mesh();
  for (int frame = 0; frame < 12; ++frame) {
    // The head paints first in a frame, with the placement that the last frame left.
    const engine::Bounds box = painter->col->bounds();
    const glm::mat4 toWorld = painter->dirtyTranform->localToWorldMatrix();
    // Paint adds up over frames, so the expectation starts from the flags already set and only
    // gains those inside the box now. Comparing whole arrays catches both a vertex missed and one
    // painted outside the box.
    std::vector<std::uint8_t> expected = next->dirtyVertexColored;
    int inside = 0;
    for (int k = 0; k < mesh.vertexCount(); ++k) {
      const Vector3 p = Vector3(toWorld * glm::vec4(mesh.vertices()[k], 1));
      if (box.Contains(p)) expected[k] = 1, ++inside;
    }
    Step();
    ASSERT_EQ(next->dirtyVertexColored, expected) << "frame " << frame;
    // The loop starts with the platform just past -0.1. At speed 0.9 and 60 frames a second it
    // moves 0.015 a frame, so by frame 6 it is near 0, under the head. Without this check, frames
    // with no vertex inside would pass unnoticed.
    if (frame == 6) {
      EXPECT_GT(inside, 0) << "the head is over the plate";
    }
  }
}

TEST_F(GameplayScene, LiftingAndPressingAgainOverTheSamePlatformLeavesTheHeadWithoutAPlate) {
  Press();
  auto* painter = washer->dishPainter.get();
  gameplay::PlatformData* next = NextPlateBefore(-0.5f);
  ASSERT_TRUE(RunUntil([&] { return painter->currentPlatform.get() == next && painter->HasMeshFilter(); }, 3));
  Release();
  // No frame runs between the release and the press, so the same platform is still under the head.
  // The head takes up a mesh again only with the next platform.
  Press();
  EXPECT_FALSE(painter->HasMeshFilter());
  const auto before = next->PaintedCount();
  // A tenth of a second moves the belt about 0.09 lengths, too little to bring the next platform,
  // whose painting would be a different case.
  Seconds(0.1);
  EXPECT_EQ(next->PaintedCount(), before) << "nothing is painted until the next platform";
}

TEST_F(GameplayScene, TheLevelEndsWhenTheClockHasRunOutAndTheZoneIsEmpty) {
  spawner->obstacleGap = 1000;  // plates only: the held washer meets no wall
  spawner->emptyGap = 0;
  Press();
  // Level 1's clock is 12 / 0.9, about 13.3 s, so a limit of 16 leaves time for the plate in the
  // zone to pass after it runs out.
  ASSERT_TRUE(RunUntil([&] { return !Lines("level_end").empty(); }, 16));
  EXPECT_GE(spawner->gameTime, spawner->maxGameTime);
  EXPECT_FALSE(washer->plateInRange);
  const auto end = Lines("level_end")[0];
  EXPECT_EQ(end["level"], 1);
  EXPECT_EQ(end["won"], true);
  EXPECT_NEAR(end["cleanliness"].get<double>(), double(spawner->coloredVertexCount) / spawner->totalVertexCount, 1e-6);
  EXPECT_GT(end["cleanliness"].get<double>(), 0.5) << "a held washer cleans most of every plate";
  EXPECT_FALSE(spawner->gameStarted);
  EXPECT_FALSE(washer->tapped) << "the level's end releases the washer";
  // A press after the end does not start the finished level again.
  Release();
  Press();
  Seconds(1);
  EXPECT_EQ(Lines("level_start").size(), 1u);
  EXPECT_EQ(Lines("level_end").size(), 1u);
}

TEST_F(GameplayScene, WhileAPlateIsStillInTheZoneTheClockRunsOnAndTheBarShowsFull) {
  Press();
  spawner->gameTime = spawner->maxGameTime + 0.25f;
  washer->plateInRange = true;  // as if the last plate were still passing
  const float before = spawner->gameTime;
  ASSERT_TRUE(RunUntil([&] { return spawner->gameTime > before + 0.1f; }, 1));
  // The flag is set again because the real start plate may have left the zone during the wait and
  // cleared it, which would let the level end in the next step.
  washer->plateInRange = true;
  Step();
  EXPECT_TRUE(Lines("level_end").empty());
  // The raw fill may run past one while the clock is over its limit; only the drawn fill is held
  // at one.
  EXPECT_GT(hud->progressBar->fillAmount, 1.0f);
  EXPECT_EQ(hud->progressBar->visibleFill(), 1.0f);
}

TEST_F(GameplayScene, AnObstaclePlatformIsRecycledWithItsObstacleAndNeverPaints) {
  spawner->OrderObstacle();
  // An order is only a flag until the next platform is laid. Once it clears, the platform at the
  // rear is the one that took it.
  ASSERT_TRUE(RunUntil([&] { return !spawner->spawnObstacle(); }, 3));
  gameplay::PlatformData* obstaclePlatform = Platforms().back();
  ASSERT_EQ(obstaclePlatform->transform().GetChild(0)->gameObject().tag, "Obstacle");
  EXPECT_FALSE(obstaclePlatform->HasPlate()) << "it does not keep the dish of its last plate";
  // Both references are taken now because recycling moves the obstacle back under the pooler,
  // after which it can no longer be reached as the platform's child.
  engine::Ref<engine::GameObject> obstacle(&obstaclePlatform->transform().GetChild(0)->gameObject());
  engine::Ref<gameplay::PlatformData> platform(obstaclePlatform);
  ASSERT_TRUE(RunUntil([&] { return !platform->gameObject().activeSelf(); }, 10));
  EXPECT_FALSE(obstacle->activeSelf());
  EXPECT_EQ(obstacle->transform().parent(), &pooler->transform());
  EXPECT_EQ(Platforms().size(), 6u);
}

TEST_F(GameplayScene, AStarRidesOnItsTurnIsCollectedAndReturnsToThePoolAfterOnePointOneSeconds) {
  Press();
  spawner->maxGameTime = 100;  // a long level, so the star's plate arrives while it runs
  // One short of the gap makes the next platform laid the star's turn, without waiting for the
  // plates before it to pass.
  spawner->platePassedCounter = spawner->starGap - 1;
  spawner->NewPlatform();  // laid while six plates have passed: it carries a star
  ASSERT_TRUE(spawner->tempDisableStar);
  spawner->NewPlatform();
  int stars = 0;
  for (const auto& s : pooler->FindPool("Star")->objectsInPool) stars += s->activeSelf();
  EXPECT_EQ(stars, 1) << "no second star before the next passed plate";
  engine::GameObject* star = nullptr;
  for (const auto& s : pooler->FindPool("Star")->objectsInPool)
    if (s->activeSelf()) star = s.get();
  ASSERT_NE(star, nullptr);
  EXPECT_NEAR(star->transform().localPosition().y, 0.23f, 1e-4);
  auto* rend = star->GetComponent<engine::Renderer>();
  // The star's platform is laid behind the one at -3, so at about -4. At speed 0.9 it needs about
  // 4.4 s to reach the washer, within the limit of 8.
  ASSERT_TRUE(RunUntil([&] { return !Lines("star").empty(); }, 8));
  const double collectedAt = world.time();
  EXPECT_EQ(spawner->starsCollected, 1);
  EXPECT_FALSE(rend->enabled()) << "the star vanishes at once";
  ASSERT_TRUE(RunUntil([&] { return !star->activeSelf(); }, 2));
  // The tolerance of 0.02 is just over one frame of 1/60 s, since the switch-off can only be seen
  // at a frame's end.
  EXPECT_NEAR(world.time() - collectedAt, 1.1, 0.02);
  EXPECT_TRUE(rend->enabled()) << "ready for its next use";
  EXPECT_EQ(star->transform().parent(), &pooler->transform());
  EXPECT_EQ(spawner->totalStars, 1) << "it left the zone before it was switched off";
}

TEST_F(GameplayScene, AStarStillRidingWhenItsPlatformIsRecycledGoesBackToThePoolVisible) {
  spawner->platePassedCounter = spawner->starGap - 1;
  spawner->NewPlatform();  // the washer stays up: the star rides past uncollected
  engine::GameObject* star = nullptr;
  for (const auto& s : pooler->FindPool("Star")->objectsInPool)
    if (s->activeSelf()) star = s.get();
  ASSERT_NE(star, nullptr);
  auto* rend = star->GetComponent<engine::Renderer>();
  rend->SetEnabled(false);  // as if it had been touched but not yet switched off
  // The star hangs under the plate and the plate under the platform, hence two steps up. The
  // platform is looked up before recycling breaks that chain.
  engine::Ref<engine::GameObject> platform(&star->transform().parent()->parent()->gameObject());
  ASSERT_TRUE(RunUntil([&] { return !platform->activeSelf(); }, 12));
  EXPECT_FALSE(star->activeSelf());
  EXPECT_TRUE(rend->enabled()) << "its renderer is on again for its next use";
  EXPECT_EQ(star->transform().parent(), &pooler->transform());
  EXPECT_EQ(spawner->starsCollected, 0);
}

TEST_F(GameplayScene, AWonLevelWithNoCountedVertexReportsFullCleanliness) {
  Press();
  // This is the case under test: with a total of 0 the share would be 0 / 0, so the level's end
  // needs a value of its own.
  ASSERT_EQ(spawner->totalVertexCount, 0);
  spawner->GameComplete(true);
  const auto end = Lines("level_end");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0]["cleanliness"], 1.0) << "nothing counted was left dirty";
  EXPECT_EQ(end[0]["won"], true);
}

// Back-to-back plates leave the zone empty for less than a frame of a slow machine (or a fast
// belt): the level still ends when the plate that was in the zone at the clock's end leaves it.
TEST_F(GameplayScene, AHeldWasherOverBackToBackPlatesStillEndsTheLevelAtTenFramesASecond) {
  spawner->obstacleGap = 0;  // plates only, none missing
  spawner->emptyGap = 0;
  Press();
  bool ended = false;
  // 200 frames of 0.1 s are 20 s, more than the 13.3 s clock and the extra plate, so a level that
  // never ends fails here instead of hanging.
  for (int frame = 0; frame < 10 * 20 && !ended; ++frame) {
    world.Step(0.1);
    ended = !Lines("level_end").empty();
  }
  ASSERT_TRUE(ended);
  EXPECT_GE(spawner->gameTime, spawner->maxGameTime);
  // A platform takes 1 / 0.9, about 1.1 s, to pass, and the rest of the 1.5 s covers the coarse
  // frames.
  EXPECT_LT(spawner->gameTime, spawner->maxGameTime + 1.5f) << "a plate's time later at most";
  EXPECT_EQ(Lines("level_end")[0]["won"], true);
}

TEST_F(GameplayScene, AnExhaustedPlatformPoolLaysNothingButStillRecyclesTheLeavingPlatform) {
  engine::LogCapture log;
  // The lookup gives read-only access, and the test has to change the live pool itself, since a
  // copy would not affect the spawner.
  auto& pool = const_cast<gameplay::PoolerObject&>(*pooler->FindPool("Platform"));
  pool.addMore = false;
  pool.maxToInstantiate = static_cast<int>(Platforms().size());  // every searched copy is in use
  gameplay::PlatformData* front = Platforms().front();
  engine::Ref<gameplay::PlatformData> leaving(front);
  ASSERT_TRUE(RunUntil([&] { return !leaving->gameObject().activeSelf(); }, 5));
  EXPECT_TRUE(log.Contains("has no free copy"));
  EXPECT_EQ(Platforms().size(), 5u) << "one fewer on the belt, none half-laid";
  EXPECT_EQ(leaving->transform().childCount(), 0) << "its plate went back to the pool";
}

// Growing a pool in play makes copies mid-level (about ten allocations each); the pools are sized
// from the line so that even a 40-platform belt under the bot never needs that.
TEST(ConveyorPools, ALongLineNeverGrowsAPoolInPlay) {
  const ScratchPrefs prefs;
  engine::Debug::SetEcho(false);
  engine::Random::InitState(1);
  engine::Screen::SetSize(6200, 1080);
  engine::World world;
  world.Build([] {
    scenes::BuildGameplayContent();
    engine::GameObject::Create("Autoplay").AddComponent<gameplay::AutoplayBot>();
  });
  gameplay::Spawner* spawner = gameplay::Spawner::Instance();
  const gameplay::ObjectPooler* pooler = gameplay::ObjectPooler::Instance();
  // The test means nothing on a short belt, so it first makes sure that the very wide screen
  // really led to a long line.
  ASSERT_GE(spawner->startPlatforms, 40);
  std::vector<std::size_t> sizes;
  // Sizes are recorded after the scene is built and matched by index below, so growth in any one
  // pool shows up under that pool's name.
  for (const auto& pool : pooler->spawnedObjects) sizes.push_back(pool.objectsInPool.size());
  for (int i = 0; i < 60 * 90; ++i) {
    world.Step(1.0 / 60);
    // The limit is far beyond the 90 s played, so no level end interrupts the run. It is written
    // on every running frame, so a limit set as a level starts does not last.
    if (spawner->gameStarted) spawner->maxGameTime = 1e9f;  // one long level
  }
  // In 90 s at 0.9 a second about 80 platforms pass, some without a plate. More than 60 counted
  // shows that the pools were really in use.
  EXPECT_GT(spawner->platePassedCounter, 60) << "the bot played on";
  for (std::size_t k = 0; k < sizes.size(); ++k)
    EXPECT_EQ(pooler->spawnedObjects[k].objectsInPool.size(), sizes[k]) << pooler->spawnedObjects[k].name;
  // The screen size is static and outlives this world, so it is put back for the tests that run
  // after this one in the same process.
  engine::Screen::SetSize(720, 1280);
}
