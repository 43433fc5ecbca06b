// The autoplay bot in the real scene over a long level: it washes, never hits an obstacle of any
// kind and never lowers the washer onto an empty slot. Over the level every platform is given back
// and taken again many times, each time with another cargo, so a bot reading a platform's old
// cargo washes only a small share.
#include "SceneFixture.h"
#include "gameplay/AutoplayBot.h"

using namespace gptest;

TEST_F(GameplayScene, TheBotLiftsForEveryObstacleAndEmptySlotAndHoldsOverThePlates) {
  world.Build([] { engine::GameObject::Create("Autoplay").AddComponent<gameplay::AutoplayBot>(); });
  ASSERT_TRUE(RunUntil([&] { return spawner->gameStarted; }, 3));
  spawner->maxGameTime = 1000;  // a long level with several obstacles of every kind
  spawner->obstacleGap = 3;
  spawner->emptyGap = 4;
  spawner->wallMix.tall = spawner->wallMix.sliding = spawner->wallMix.pair = 1;
  int obstaclesSeen = 0, emptiesSeen = 0;
  bool wasOrdered = false, emptyWasOrdered = false;
  for (int frame = 0; frame < 60 * 25; ++frame) {
    Step();
    if (spawner->spawnObstacle() && !wasOrdered) ++obstaclesSeen;
    if (spawner->spawnEmpty && !emptyWasOrdered) ++emptiesSeen;
    wasOrdered = spawner->spawnObstacle();
    emptyWasOrdered = spawner->spawnEmpty;
  }
  EXPECT_GE(obstaclesSeen, 3) << "obstacles came along";
  EXPECT_GE(emptiesSeen, 2) << "empty slots came along";
  EXPECT_EQ(washer->hitCounter, 0);
  EXPECT_TRUE(Lines("obstacle_hit").empty());
  EXPECT_EQ(Popups("waste"), 0) << "lifted over every empty slot";
  int clean = 0;
  const auto plates = Lines("plate");
  for (const auto& p : plates) clean += p["rating"] == "clean";
  EXPECT_GE(plates.size(), 12u) << "plates came along between the walls";
  // Plates beside a wall lose an edge to the lift; the rest come out spotless.
  EXPECT_GE(clean * 3, static_cast<int>(plates.size())) << "a third or more are washed spotless";
  EXPECT_GT(double(spawner->coloredVertexCount) / spawner->totalVertexCount, 0.8);
}
