#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

std::vector<std::string>* g_log = nullptr;

class Recorder : public Component {
 public:
  std::string id;
  void Awake() override { g_log->push_back(id + ".Awake"); }
  void OnEnable() override { g_log->push_back(id + ".OnEnable"); }
  void Start() override { g_log->push_back(id + ".Start"); }
  void Update() override { g_log->push_back(id + ".Update"); }
  void LateUpdate() override { g_log->push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_log->push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_log->push_back(id + ".OnDestroy"); }
};

struct LifecycleFixture : ::testing::Test {
  std::vector<std::string> log;
  World world;
  LifecycleFixture() { g_log = &log; }
};

}  // namespace

TEST_F(LifecycleFixture, CallsTheHooksInTheWrittenOrder) {
  GameObject* go = nullptr;
  world.Build([&] {
    go = &GameObject::Create("a");
    go->AddComponent<Recorder>().id = "a";
    EXPECT_TRUE(log.empty()) << "Awake waits for the end of the build";
  });
  world.Step(0.1);
  go->SetActive(false);
  go->SetActive(true);
  world.Destroy(*go);
  Ref<GameObject> ref(go);
  EXPECT_TRUE(ref);
  world.Step(0.1);
  EXPECT_FALSE(ref) << "a destroyed object reads as gone after the frame";
  const std::vector<std::string> expected{"a.Awake",    "a.OnEnable",  "a.Start",  "a.Update",
                                          "a.LateUpdate", "a.OnDisable", "a.OnEnable", "a.OnDisable",
                                          "a.OnDestroy"};
  EXPECT_EQ(log, expected);
}

TEST_F(LifecycleFixture, ParentDeactivationDisablesChildren) {
  GameObject& parent = GameObject::Create("parent");
  GameObject& child = GameObject::Create("child", &parent.transform());
  world.Build([&] { child.AddComponent<Recorder>().id = "c"; });
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  parent.SetActive(true);
  const std::vector<std::string> expected{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"};
  EXPECT_EQ(log, expected);
}

namespace {
class Waiter : public Component {
 public:
  double resumedAtRealTime = -1;
  double realResumedAt = -1;
  Routine Wait3() {
    co_await WaitForSeconds(3);
    resumedAtRealTime = world().unscaledTime();
  }
  Routine Real1() {
    co_await WaitForSecondsRealtime(1);
    realResumedAt = world().unscaledTime();
  }
};
}  // namespace

TEST_F(LifecycleFixture, RoutinesFollowGameTimeOrRealTime) {
  Waiter& w = GameObject::Create("w").AddComponent<Waiter>();
  world.SetTimeScale(0.01f);
  w.StartCoroutine(w.Wait3());
  w.StartCoroutine(w.Real1());
  for (int i = 0; i < 60 * 301; ++i) world.Step(1.0 / 60);
  EXPECT_NEAR(w.realResumedAt, 1.0, 1.0 / 30);
  EXPECT_NEAR(w.resumedAtRealTime, 300.0, 0.1);
}
