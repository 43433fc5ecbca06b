// Scene loads: single mode at the end of the frame, kept objects, background loads held at 0.9.
#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {
// Kept outside the component because the counted instances are gone by the time the total is read.
// The fixture resets it before each test.
int g_destroyed = 0;
class Counted : public Component {
 public:
  void OnDestroy() override { ++g_destroyed; }
};

// Registers two small scenes and collects the names from the "scene" trace lines. TestFirst holds
// two Counted components, on its root and on the nested child, so tearing it down adds 2. The
// listener captures this fixture, so it has to be removed before the fixture goes away.
struct Scenes : ::testing::Test {
  World world;
  std::vector<std::string> traced;
  int listener = 0;
  Scenes() {
    g_destroyed = 0;
    SceneManager::Register("TestFirst", [] {
      GameObject::Create("first-root").AddComponent<Counted>();
      GameObject& parent = GameObject::Create("first-parent");
      GameObject::Create("first-child", &parent.transform()).AddComponent<Counted>();
    });
    SceneManager::Register("TestSecond", [] { GameObject::Create("second-root"); });
    listener = Trace::AddListener([this](const Trace::Fields& line) {
      if (line["kind"] == "scene") traced.push_back(line["name"]);
    });
  }
  ~Scenes() override { Trace::RemoveListener(listener); }
};
}  // namespace

TEST_F(Scenes, ASingleModeLoadKeepsOnlyTheObjectsMarkedToSurvive) {
  world.scenes().LoadSceneNow(world, "TestFirst");
  GameObject& keeper = GameObject::Create("keeper");
  GameObject& keptChild = GameObject::Create("kept-child", &keeper.transform());
  keptChild.AddComponent<Counted>();
  world.DontDestroyOnLoad(keeper);
  EXPECT_THROW(world.DontDestroyOnLoad(keptChild), SetupError) << "only root objects can be kept";
  std::vector<std::string> loaded;
  // Subscribed after TestFirst has loaded, so this list holds one name while the trace list holds
  // both.
  world.scenes().sceneLoaded.Add(&loaded, [&](std::string name) { loaded.push_back(name); });

  world.scenes().LoadScene("TestSecond");
  EXPECT_NE(GameObject::Find("first-root"), nullptr) << "the load waits for the end of the frame";
  world.Step(0.1);
  EXPECT_EQ(GameObject::Find("first-root"), nullptr);
  EXPECT_EQ(GameObject::Find("first-child"), nullptr);
  EXPECT_NE(GameObject::Find("second-root"), nullptr);
  EXPECT_EQ(GameObject::Find("keeper"), &keeper);
  EXPECT_EQ(GameObject::Find("kept-child"), &keptChild) << "a kept object keeps its children";
  // The two from TestFirst. A third would mean that the kept child had been destroyed as well.
  EXPECT_EQ(g_destroyed, 2);
  EXPECT_EQ(world.scenes().activeSceneName(), "TestSecond");
  EXPECT_EQ(loaded, (std::vector<std::string>{"TestSecond"}));
  EXPECT_EQ(traced, (std::vector<std::string>{"TestFirst", "TestSecond"}));
  // An unknown name is refused by the call itself, not at the end of the frame.
  EXPECT_THROW(world.scenes().LoadScene("NoSuchScene"), SetupError);
}

TEST_F(Scenes, ABackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  world.scenes().LoadSceneNow(world, "TestFirst");
  auto op = world.scenes().LoadSceneAsync("TestSecond");
  // Must be cleared before the first step, which could otherwise complete the switch.
  op->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  // Repeating the step shows that the hold lasts: no number of frames alone finishes the load, and
  // the old scene stays active throughout.
  for (int i = 0; i < 10; ++i) {
    world.Step(0.1);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world.scenes().activeSceneName(), "TestFirst");
  }
  op->allowSceneActivation = true;
  world.Step(0.1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(world.scenes().activeSceneName(), "TestSecond");
  EXPECT_EQ(GameObject::Find("first-root"), nullptr);
}

TEST_F(Scenes, ALoadAskedWhileObjectsAwaitDestructionLeavesNothingDangling) {
  world.scenes().LoadSceneNow(world, "TestFirst");
  GameObject& keeper = GameObject::Create("keeper");
  world.DontDestroyOnLoad(keeper);
  Counted& part = keeper.AddComponent<Counted>();
  // Queues a component on a kept object and an object of the old scene. The load then removes the
  // second one itself while its request is still pending.
  world.Destroy(part);
  world.Destroy(*GameObject::Find("first-root"));
  world.scenes().LoadSceneNow(world, "TestSecond");  // destroys the scene's objects at once
  world.Step(0.1);                                   // then the pending destroys are carried out
  EXPECT_EQ(keeper.GetComponent<Counted>(), nullptr);
  // One each for the keeper's part, first-root and first-child. If the pending request for
  // first-root were carried out again after the load, the count would be 4.
  EXPECT_EQ(g_destroyed, 3);
  EXPECT_NE(GameObject::Find("second-root"), nullptr);
}
