// What the level bands make of the conveyor in the real scene: level 1 without walls, a faster
// belt and harder walls later on, and the first game's two lessons, each shown only once.
#include <memory>
#include <set>

#include "SceneFixture.h"
#include "gameplay/AutoplayBot.h"
#include "gameplay/FirstTimeHints.h"
#include "gameplay/Wall.h"
#include "kit/SaveData.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"

using namespace gptest;
using PelkoInteractive::Tessaly::SaveData;

namespace {

// Adds to the real scene a way to jump to a level and a view of the walls in play.
struct LevelBands : GameplayScene {
  // The record is static and would carry its level into later tests. Dropping it in the destructor
  // also covers a test that a failed ASSERT leaves early.
  ~LevelBands() override { SaveData::Instance.reset(); }
  // The next level run is `level`.
  void GoTo(int level) {
    // An existing record is kept and only its level changes; the number is in place before
    // NextLevel runs.
    if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->Level = level;
    spawner->NextLevel();
    Step();
  }
  // The walls on the belt now, by the kind each was laid as.
  std::vector<const gameplay::Wall*> Walls() const {
    std::vector<const gameplay::Wall*> out;
    // The pool also holds walls that are not in use, so only active ones count. The pointers are
    // borrowed from pooled objects, so callers fetch a new list for each frame they look at.
    for (const auto& ref : pooler->FindPool("Obstacle")->objectsInPool)
      if (ref && ref->activeInHierarchy()) out.push_back(ref->GetComponent<gameplay::Wall>());
    return out;
  }
};

}  // namespace

TEST_F(LevelBands, Level1LaysNoWallAndAWasherHeldThroughItWinsIt) {
  Press();
  bool wallSeen = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Sampled inside the wait condition and latched with |=, so a wall that comes and goes
        // before the level ends is still noticed.
        wallSeen |= !Walls().empty();
        return !Lines("level_end").empty();
      },
      16));
  EXPECT_FALSE(wallSeen);
  EXPECT_EQ(washer->hitCounter, 0);
  EXPECT_EQ(Lines("level_end")[0]["won"], true);
}

TEST_F(LevelBands, LaterLevelsRunFasterWithHarderKindsOfWall) {
  using Kind = gameplay::Wall::Kind;
  struct Case {
    int level;
    std::set<Kind> kinds;  // exactly the kinds met in a long level
  };
  const Case cases[] = {{3, {Kind::Plain}}, {45, {Kind::Plain, Kind::Tall, Kind::Sliding}}};
  // Zero makes the first case ask only for a positive speed; the second must then beat the speed
  // of level 3.
  float lastSpeed = 0;
  // Created once, before the loop, so the same bot plays both levels and the test itself never
  // presses.
  world.Build([] { engine::GameObject::Create("Autoplay").AddComponent<gameplay::AutoplayBot>(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GoTo(c.level);
    EXPECT_GT(spawner->platformSpeed, lastSpeed) << "the belt runs faster";
    lastSpeed = spawner->platformSpeed;
    ASSERT_TRUE(RunUntil([&] { return spawner->gameStarted; }, 3));
    // Keeps the level from ending on time while the frames below are collected.
    spawner->maxGameTime = 1000;  // one long level
    std::set<Kind> met;
    // Counts sightings, not separate pairs: the same pair adds one in each frame it is seen, and
    // only zero or not matters. The difference is signed, so a pair counts from one side only.
    // With a platformLength of 5, walls at x 30 and 20 give 30 - 20 - 10 = 0 and count, the
    // reverse gives -20, and a wall against itself -10.
    int pairs = 0;
    // 5400 frames, or 90 s at 60 a second, to give each kind of the band time to turn up.
    for (int frame = 0; frame < 60 * 90; ++frame) {
      Step();
      const auto walls = Walls();
      for (const gameplay::Wall* w : walls) met.insert(w->kind());
      // A pair: two walls one platform apart on the belt.
      for (const gameplay::Wall* a : walls)
        for (const gameplay::Wall* b : walls)
          pairs +=
              std::abs(a->transform().position().x - b->transform().position().x - 2 * spawner->platformLength) < 0.05f;
    }
    EXPECT_EQ(met, c.kinds);
    EXPECT_EQ(pairs > 0, c.level == 45) << "pairs come in the later bands";
    EXPECT_EQ(washer->hitCounter, 0) << "the skilled bot lifts for every kind";
    // Closes the stretched level before the next case moves on with GoTo.
    spawner->GameComplete(true);
  }
}

TEST_F(LevelBands, TheFingerAndItsWordsShowUntilTheFirstPressOfTheFirstGameOnly) {
  auto* hints = hud->GetComponent<gameplay::FirstTimeHints>();
  ASSERT_NE(hints, nullptr);
  // Reads the text afresh on each call, since the wording differs between the first game and level
  // 2.
  auto prompt = [&] { return hud->tapToContinue->GetComponent<engine::Text>()->text; };
  Step();
  EXPECT_TRUE(hints->holdHint->activeSelf());
  EXPECT_EQ(prompt(), "Hold to wash");
  Seconds(3);
  EXPECT_TRUE(hints->holdHint->activeSelf()) << "it waits for the press";
  Press();
  Step();
  EXPECT_FALSE(hints->holdHint->activeSelf());
  spawner->GameComplete(true);
  GoTo(2);
  EXPECT_TRUE(hud->tapToContinue->activeSelf());
  EXPECT_FALSE(hints->holdHint->activeSelf()) << "shown once";
  EXPECT_EQ(prompt(), "Hold to wash, lift for walls");
  // Reads the preferences back from storage, so the check below sees what was saved and not just a
  // value in memory.
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(gameplay::FirstTimeHints::kHoldKey), 1) << "remembered in the file";
}

TEST_F(LevelBands, TheFirstWallComesInSlowMotionUnderLiftOnceAndTheGameSpeedsUpAsThePlayerLifts) {
  auto* hints = hud->GetComponent<gameplay::FirstTimeHints>();
  GoTo(2);
  Press();
  ASSERT_TRUE(RunUntil([&] { return hints->liftHint->activeSelf(); }, 15)) << "a wall came";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), hints->slowScale);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), hints->slowScale) << "slow while the washer stays down";
  Release();
  Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(hints->liftHint->activeSelf());
  // Later walls, in this level and the next, come at full speed.
  bool slowAgain = false;
  // Plays a level to its end with the washer held down and never lifted for a wall, which is the
  // situation that brought the hint up the first time. Whether the level is won does not matter
  // here.
  auto playOut = [&] {
    Press();
    EXPECT_TRUE(RunUntil(
        [&] {
          // Either sign counts: the hint showing, or time running at anything but full speed.
          slowAgain |= hints->liftHint->activeSelf() || engine::Time::timeScale() != 1.0f;
          return spawner->levelEnded;
        },
        15));
  };
  // Finishes level 2, which is still running after the first wall; level 3 follows.
  playOut();
  GoTo(3);
  playOut();
  EXPECT_FALSE(slowAgain);
  int shown = 0;
  // Each matching line adds 1, and lines that do not report the hint as shown add 0, so the total
  // over the whole test must be exactly one.
  for (const auto& l : Lines("hint")) shown += l["name"] == "lift" && l["shown"] == true;
  EXPECT_EQ(shown, 1);
}
