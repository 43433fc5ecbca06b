/*
 * Exercises the object pool in a small world: filling, taking, growing, returning and the failures
 * of each. Pools are described first, handed to the pooler while the world is built, and filled by
 * the time the build returns; copies are then taken by key or list position. A copy counts as free
 * when it is switched off, so most checks come down to which copies are active. The last part
 * steps the world to see when a taken copy switches itself off.
 */
#include <gtest/gtest.h>

#include "gameplay/ObjectPool.h"
#include "platform/engine/Check.h"
#include "platform/engine/Debug.h"
#include "platform/engine/World.h"

using namespace engine;
using gameplay::ObjectPooler;
using gameplay::PoolerObject;
using gameplay::RemoveFromScene;

namespace {

// A template is a name plus a function that builds the root object. RemoveFromScene is added here
// because the pooler refuses to copy a template that lacks it.
Template Pooled(std::string name) {
  return {std::move(name), [](GameObject& root) { root.AddComponent<RemoveFromScene>(); }};
}

// Describes one pool. The template name differs on purpose from the key, so a test can tell which
// of the two a copy was named after, and removeManual keeps the timer from switching copies off.
PoolerObject Pool(std::string key, int count, bool addMore = false) {
  PoolerObject p;
  p.name = std::move(key);
  p.pObject = Pooled("PlateTemplate");
  p.maxToInstantiate = count;
  p.removeManual = true;
  p.addMore = addMore;
  return p;
}

struct PoolFixture : ::testing::Test {
  World world;
  ObjectPooler* pooler = nullptr;
  PoolFixture() { Debug::SetEcho(false); }
  void Make(std::vector<PoolerObject> pools) {
    // The pools are assigned after AddComponent but inside Build, so the fill has to run after
    // this function body and before Build returns. Tests read the copies straight after Make,
    // without stepping a frame.
    world.Build([&] {
      auto& go = GameObject::Create("Pooler");
      pooler = &go.AddComponent<ObjectPooler>();
      pooler->spawnedObjects = std::move(pools);
    });
  }
  GameObject& Take(const char* key) {
    // The result is dereferenced at once, so a failed take has to throw inside ReturnObject; the
    // tests for failing takes rely on that.
    return pooler->ReturnObject(key, Vector3{0}, kIdentityRotation, false)->gameObject();
  }
};

}  // namespace

TEST_F(PoolFixture, FillsEachPoolWithSwitchedOffCopiesNamedByKey) {
  Make({Pool("Star", 3)});
  const auto& copies = pooler->spawnedObjects[0].objectsInPool;
  ASSERT_EQ(copies.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(copies[i]->name, "Star" + std::to_string(i));
    EXPECT_FALSE(copies[i]->activeSelf());
    EXPECT_EQ(copies[i]->transform().parent(), &pooler->transform());
  }
}

TEST_F(PoolFixture, PalletPoolsKeepTheTemplateName) {
  Make({Pool("RedPallet", 2)});
  for (const auto& c : pooler->spawnedObjects[0].objectsInPool) EXPECT_EQ(c->name, "PlateTemplate");
}

TEST_F(PoolFixture, TakesTheLowestFreeCopyAndReusesASwitchedOffOne) {
  Make({Pool("Platform", 7)});
  const auto& copies = pooler->spawnedObjects[0].objectsInPool;
  // Taken copies stay active, which is what pushes each further take on to the next index.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(&Take("Platform"), copies[i].get());
  EXPECT_EQ(&Take("Platform"), copies[6].get());
  EXPECT_EQ(pooler->spawnedObjects[0].currentIndex, 6);
  // Switching a copy off is all it takes to free it. Copy 0 lies below currentIndex, which is 6
  // here, so the search must not be limited to the copies after the last one taken.
  copies[0]->SetActive(false);
  EXPECT_EQ(&Take("Platform"), copies[0].get());
}

TEST_F(PoolFixture, AFullGrowingPoolAddsFiveCopiesAndHandsOutTheFirstNewOne) {
  Make({Pool("Platform", 7, /*addMore=*/true)});
  // Seven takes leave no free copy, so the eighth has to grow the pool from 7 to 12 and use index
  // 7.
  for (int i = 0; i < 7; ++i) Take("Platform");
  GameObject& eighth = Take("Platform");
  PoolerObject& pool = pooler->spawnedObjects[0];
  EXPECT_EQ(pool.maxToInstantiate, 12);
  EXPECT_EQ(pool.objectsInPool.size(), 12u);
  EXPECT_EQ(&eighth, pool.objectsInPool[7].get());
  // Copies added by growth carry the template name and their index, whereas the first fill names
  // them by key, as in "Star0".
  EXPECT_EQ(eighth.name, "PlateTemplate7");
  EXPECT_TRUE(eighth.activeSelf());
  EXPECT_FALSE(pool.objectsInPool[8]->activeSelf());
}

TEST_F(PoolFixture, AFullPoolThatMayNotGrowFailsTheTakeAndAnUnknownKeyToo) {
  Make({Pool("Obstacle", 1)});
  Take("Obstacle");
  EXPECT_THROW(Take("Obstacle"), SetupError);
  EXPECT_THROW(Take("obstacle"), SetupError) << "keys are case-sensitive";
  // The list holds one pool, so position 5 is out of range and must throw like an unknown key.
  EXPECT_THROW(pooler->ReturnObject(5, Vector3{0}, kIdentityRotation, false), SetupError);
}

TEST_F(PoolFixture, TakesByListPositionAndPlacesTheCopy) {
  Make({Pool("Platform", 1), Pool("Plate1", 1)});
  Transform* t = pooler->ReturnObject(1, Vector3{1, 2, 3}, Euler(0, 90, 0), false);
  EXPECT_EQ(t, &pooler->spawnedObjects[1].objectsInPool[0]->transform());
  EXPECT_FLOAT_EQ(t->position().y, 2.0f);
  EXPECT_NEAR(t->localEulerAngles().y, 90.0f, 1e-3);
}

TEST_F(PoolFixture, ReturnToParentReattachesAndFreesTheCopy) {
  Make({Pool("Star", 1)});
  GameObject& star = Take("Star");
  GameObject& plate = GameObject::Create("plate");
  plate.transform().SetLocalPosition({5, 0, 0});
  // The star now hangs under a plate, as a child of an object outside the pool, so the return has
  // to undo both the parent and the active state.
  star.transform().SetParent(&plate.transform(), true);
  pooler->ReturnToParent(star.transform());
  EXPECT_EQ(star.transform().parent(), &pooler->transform());
  EXPECT_FALSE(star.activeSelf());
  // The pool has one copy and may not grow, so this take succeeds only because the return freed
  // it.
  EXPECT_EQ(&Take("Star"), &star);
}

TEST_F(PoolFixture, DisableAllSwitchesEveryCopyOffAndRestartsTheIndex) {
  Make({Pool("Star", 3)});
  for (int i = 0; i < 3; ++i) Take("Star");
  pooler->DisableAllInstanceOfObject("Star");
  for (const auto& c : pooler->spawnedObjects[0].objectsInPool) EXPECT_FALSE(c->activeSelf());
  EXPECT_EQ(pooler->spawnedObjects[0].currentIndex, 0);
}

TEST_F(PoolFixture, ATemplateWithoutTheTimerCannotBePooled) {
  // The capture has to exist before Make, since the message is logged during the fill.
  LogCapture log;
  PoolerObject bare = Pool("Bare", 1);
  bare.pObject = {"Bare", [](GameObject&) {}};
  Make({bare});
  EXPECT_TRUE(log.Contains("has no RemoveFromScene component"));
  EXPECT_TRUE(pooler->spawnedObjects[0].objectsInPool.empty());
}

TEST_F(PoolFixture, ANotificationPoolWithoutDialogsStopsTheFillAtThatPool) {
  LogCapture log;
  // Pools are filled in list order. The popup pool fails in the middle, so Star before it has its
  // copy and Obstacle after it gets none, although nothing is wrong with Obstacle itself.
  Make({Pool("Star", 1), Pool("NotificationPopup", 1), Pool("Obstacle", 1)});
  EXPECT_TRUE(log.Contains("needs a scene object named \"Dialogs\""));
  EXPECT_EQ(pooler->spawnedObjects[0].objectsInPool.size(), 1u);
  EXPECT_TRUE(pooler->spawnedObjects[1].objectsInPool.empty());
  EXPECT_TRUE(pooler->spawnedObjects[2].objectsInPool.empty());
}

// --- The self switch-off timer -------------------------------------------------------------

namespace {
// One timer setup and the frame on which the copy must go off. lifetime and removeManual are set
// on the pool, while useLocalTimer and localOffTimer are set on the template's component. With a
// local limit of 0.3 the timer reaches it after three frames and the copy goes off on the fourth,
// even though removeManual is set.
struct TimerCase {
  const char* name;
  float lifetime;
  bool removeManual;
  bool useLocalTimer;
  float localOffTimer;
  int framesUntilOff;  // -1: stays on
};
class RemoveFromSceneTimer : public ::testing::TestWithParam<TimerCase> {};
}  // namespace

TEST_P(RemoveFromSceneTimer, SwitchesOffOnTheFirstFrameAtOrPastItsLimit) {
  const TimerCase& c = GetParam();
  World world;
  ObjectPooler* pooler = nullptr;
  world.Build([&] {
    pooler = &GameObject::Create("Pooler").AddComponent<ObjectPooler>();
    PoolerObject p;
    p.name = "Fx";
    p.pObject = {"Fx", [&](GameObject& root) {
                   auto& r = root.AddComponent<RemoveFromScene>();
                   r.useLocalTimer = c.useLocalTimer;
                   r.localOffTimer = c.localOffTimer;
                 }};
    p.maxToInstantiate = 1;
    p.lifetime = c.lifetime;
    p.removeManual = c.removeManual;
    pooler->spawnedObjects.push_back(std::move(p));
  });
  GameObject& fx = pooler->ReturnObject("Fx", Vector3{0}, kIdentityRotation, false)->gameObject();
  int frames = 0;
  // The cap of 200 frames, or 20 s, ends the loop for a copy that is meant to stay on.
  while (fx.activeSelf() && frames < 200) {
    world.Step(0.1);
    ++frames;
  }
  if (c.framesUntilOff < 0) {
    EXPECT_TRUE(fx.activeSelf());
  } else {
    EXPECT_EQ(frames, c.framesUntilOff);
    // The timer must be back at zero, or the next user of this copy would start with time already
    // used up.
    EXPECT_EQ(fx.GetComponent<RemoveFromScene>()->timer, 0.0f) << "reset when switched off";
  }
}

// At 0.1 s a frame: the timer reaches 0.5 after five frames and switches off on the sixth.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveFromSceneTimer,
                         ::testing::Values(TimerCase{"PoolLifetime", 0.5f, false, false, 0, 6},
                                           TimerCase{"ZeroLifetimeOnFirstFrame", 0.0f, false, false, 0, 1},
                                           TimerCase{"ManualStaysOn", 0.5f, true, false, 0, -1},
                                           TimerCase{"LocalTimerBeatsManual", 0.5f, true, true, 0.3f, 4}),
                         [](const auto& info) { return std::string(info.param.name); });
