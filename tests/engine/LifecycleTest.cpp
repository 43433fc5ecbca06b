/*
 * Drives a World through its public calls and checks the order of component hooks, the life of
 * objects and the timing of routines and delayed calls. Recorder hooks append to the fixture's log
 * through g_log, and tests compare that log with a full list, so a call too many fails as surely
 * as one missing. Build defers Awake until its callback returns; Step advances one frame and
 * carries out the destroys asked for before or during it. Routine tests use components that record
 * their own progress, with frame counts that fall on either side of a deadline.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/RoutineScheduler.h"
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
  // Taken after Destroy and still true: the object stays whole until the Step below ends. That
  // Step adds OnDisable and OnDestroy but no second Update.
  Ref<GameObject> ref(go);
  EXPECT_TRUE(ref);
  world.Step(0.1);
  EXPECT_FALSE(ref) << "a destroyed object reads as gone after the frame";
  const std::vector<std::string> expected{"a.Awake",     "a.OnEnable", "a.Start",     "a.Update",   "a.LateUpdate",
                                          "a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnDestroy"};
  EXPECT_EQ(log, expected);
}

TEST_F(LifecycleFixture, ParentDeactivationDisablesChildren) {
  GameObject& parent = GameObject::Create("parent");
  GameObject& child = GameObject::Create("child", &parent.transform());
  world.Build([&] { child.AddComponent<Recorder>().id = "c"; });
  // activeSelf is the child's own switch, and the parent does not touch it; activeInHierarchy also
  // asks the ancestors. That is how the child comes back by itself when the parent does.
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  parent.SetActive(true);
  const std::vector<std::string> expected{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"};
  EXPECT_EQ(log, expected);
}

namespace {
// Both fields take unscaled time, though Wait3 waits in game time, so the two waits can be
// compared on one clock. -1 means not resumed.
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
  // Three seconds of game time at a scale of 0.01 last 3 / 0.01 = 300 real seconds. The loop runs
  // 60 * 301 frames, one second more, so a wait that ends slightly late is still seen; the
  // real-time wait must ignore the scale and end near 1.
  world.SetTimeScale(0.01f);
  w.StartCoroutine(w.Wait3());
  w.StartCoroutine(w.Real1());
  for (int i = 0; i < 60 * 301; ++i) world.Step(1.0 / 60);
  EXPECT_NEAR(w.realResumedAt, 1.0, 1.0 / 30);
  EXPECT_NEAR(w.resumedAtRealTime, 300.0, 0.1);
}

TEST_F(LifecycleFixture, AChildSwitchedOffItselfStaysOffWhenItsParentComesBack) {
  GameObject& parent = GameObject::Create("parent");
  GameObject& child = GameObject::Create("child", &parent.transform());
  GameObject& grandchild = GameObject::Create("grandchild", &child.transform());
  world.Build([&] {
    parent.AddComponent<Recorder>().id = "p";
    grandchild.AddComponent<Recorder>().id = "g";
  });
  // grandchild is disabled by this call, so the parent's going off and on adds no entry for it.
  // Its OnEnable comes from child.SetActive(true) below, the last switch that stood in the way.
  child.SetActive(false);
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_TRUE(parent.activeInHierarchy());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_FALSE(grandchild.activeInHierarchy());
  child.SetActive(true);
  const std::vector<std::string> expected{"p.Awake",     "p.OnEnable",  "g.Awake",    "g.OnEnable",
                                          "g.OnDisable", "p.OnDisable", "p.OnEnable", "g.OnEnable"};
  EXPECT_EQ(log, expected) << "Awake runs once; the grandchild follows its nearest switched-off ancestor";
}

TEST_F(LifecycleFixture, AComponentMadeOnAnInactiveObjectWakesWhenTheObjectIsSwitchedOn) {
  GameObject& parent = GameObject::Create("parent");
  parent.SetActive(false);
  GameObject& child = GameObject::Create("child", &parent.transform());
  EXPECT_FALSE(child.activeInHierarchy()) << "a child made under an inactive parent starts inactive";
  // On an inactive object even the end of Build and a whole Step bring no hook. Awake comes with
  // the first activation, and Start and Update with the Step after it.
  world.Build([&] { child.AddComponent<Recorder>().id = "c"; });
  world.Step(0.1);
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  world.Step(0.1);
  const std::vector<std::string> expected{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"};
  EXPECT_EQ(log, expected);
}

TEST_F(LifecycleFixture, DestroyWaitsForTheEndOfTheFrameAndLeavesOnlyCheckedReferencesBehind) {
  GameObject& root = GameObject::Create("root");
  GameObject& child = GameObject::Create("child", &root.transform());
  GameObject& keeper = GameObject::Create("keeper");
  Recorder* rc = nullptr;
  Recorder* kc = nullptr;
  world.Build([&] {
    rc = &child.AddComponent<Recorder>();
    rc->id = "child";
    kc = &keeper.AddComponent<Recorder>();
    kc->id = "keeper";
  });
  Ref<GameObject> rootRef(root), childRef(child);
  Ref<Recorder> compRef(rc), keeperComp(kc);
  Ref<Transform> childTransform(child.transform());
  world.Step(0.1);
  log.clear();

  world.Destroy(root);
  world.Destroy(root);  // a second call changes nothing
  // This asks for the component alone, and after root, yet the expected log has keeper's two hooks
  // first: the order of the requests is not the order of the teardown.
  world.Destroy(*kc);
  EXPECT_TRUE(rootRef && childRef && compRef && keeperComp) << "nothing is gone before the frame ends";
  EXPECT_EQ(GameObject::Find("root"), nullptr) << "an object being destroyed is no longer found";
  EXPECT_EQ(keeper.GetComponent<Recorder>(), nullptr);
  world.Step(0.1);
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(compRef);
  EXPECT_FALSE(childTransform);
  EXPECT_FALSE(keeperComp);
  EXPECT_TRUE(Ref<GameObject>(keeper)) << "destroying a component leaves its object";
  EXPECT_EQ(GameObject::Find("keeper"), &keeper);
  EXPECT_EQ(world.objects().size(), 1u);
  const std::vector<std::string> expected{"keeper.OnDisable", "keeper.OnDestroy", "child.OnDisable", "child.OnDestroy"};
  EXPECT_EQ(log, expected) << "no Update for anything destroyed this frame; OnDestroy once";
}

TEST_F(LifecycleFixture, DestroyingAParentFromItsChildsOnDestroyIsSafe) {
  class Chain : public Component {
   public:
    GameObject* other = nullptr;
    void OnDestroy() override {
      if (other) world().Destroy(*other);
    }
  };
  GameObject& a = GameObject::Create("a");
  GameObject& b = GameObject::Create("b");
  GameObject& c = GameObject::Create("c", &b.transform());
  // Destroying a runs its OnDestroy, which asks for b in the middle of the destroy step. b takes
  // its child c along, and c's OnDestroy asks for b once more; that repeat must neither loop nor
  // free b twice.
  a.AddComponent<Chain>().other = &b;
  c.AddComponent<Chain>().other = &b;  // asks again for its own parent while being destroyed
  Ref<GameObject> bRef(b), cRef(c);
  world.Destroy(a);
  world.Step(0.1);
  EXPECT_FALSE(bRef) << "an object destroyed during the destroy step goes in the same step";
  EXPECT_FALSE(cRef);
  EXPECT_TRUE(world.objects().empty());
}

namespace {
class Nested : public Component {
 public:
  std::vector<std::string> steps;
  bool flag = false;
  Routine Inner() {
    steps.push_back("inner begins");
    co_await WaitForSeconds(1);
    steps.push_back("inner ends");
  }
  Routine Outer() {
    steps.push_back("outer begins");
    co_await Inner();
    steps.push_back("outer after inner");
    co_await WaitUntil([this] { return flag; });
    steps.push_back("outer after flag");
  }
  Routine Ticker() {
    for (;;) {
      co_await NextFrame();
      steps.push_back("tick");
    }
  }
  int delayed = 0;
};
}  // namespace

TEST_F(LifecycleFixture, ANestedRoutineResumesItsParentWhenItEnds) {
  Nested& n = GameObject::Create("n").AddComponent<Nested>();
  n.StartCoroutine(n.Outer());
  EXPECT_EQ(n.steps, (std::vector<std::string>{"outer begins", "inner begins"})) << "runs at once to the first wait";
  // 59 frames of 1/60 s stop just short of Inner's one second. The next frame reaches it, and the
  // extra one leaves room for rounding in the summed steps.
  for (int i = 0; i < 59; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(n.steps.size(), 2u);
  world.Step(1.0 / 60);
  world.Step(1.0 / 60);
  EXPECT_EQ(n.steps, (std::vector<std::string>{"outer begins", "inner begins", "inner ends", "outer after inner"}));
  world.Step(1.0 / 60);
  n.flag = true;
  world.Step(1.0 / 60);
  EXPECT_EQ(n.steps.back(), "outer after flag");
  EXPECT_EQ(world.routines().RunningCount(), 0);
}

TEST_F(LifecycleFixture, StoppingAParentRoutineStopsTheChildItWaitsFor) {
  Nested& n = GameObject::Create("n").AddComponent<Nested>();
  RoutineHandle h = n.StartCoroutine(n.Outer());
  // Outer and the Inner it waits for count as two. The 120 frames after the stop cover two
  // seconds, twice Inner's wait, so a child left running would have added its last entry.
  EXPECT_EQ(world.routines().RunningCount(), 2);
  n.StopCoroutine(h);
  for (int i = 0; i < 120; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(n.steps, (std::vector<std::string>{"outer begins", "inner begins"}));
  EXPECT_FALSE(world.routines().IsRunning(h));
  EXPECT_EQ(world.routines().RunningCount(), 0);
}

TEST_F(LifecycleFixture, DeactivationEndsRoutinesAndDelayedCallsButSwitchingTheComponentOffDoesNot) {
  Nested& n = GameObject::Create("n").AddComponent<Nested>();
  n.StartCoroutine(n.Ticker());
  n.Invoke([&n] { ++n.delayed; }, 0.5f);
  world.Step(1.0 / 60);
  // Ticker adds one tick per frame: one before this switch and one after it make the two expected.
  n.SetEnabled(false);
  world.Step(1.0 / 60);
  EXPECT_EQ(n.steps.size(), 2u) << "a disabled component's routine keeps running";
  n.SetEnabled(true);
  n.gameObject().SetActive(false);
  n.gameObject().SetActive(true);
  // Sixty frames make one second, past the 0.5 s delay, so a delayed call that had survived would
  // have fired by now.
  for (int i = 0; i < 60; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(n.steps.size(), 2u) << "deactivation stopped it for good";
  EXPECT_EQ(n.delayed, 0) << "and cancelled the delayed call";
  EXPECT_THROW(
      {
        n.gameObject().SetActive(false);
        n.StartCoroutine(n.Ticker());
      },
      SetupError);
}

TEST_F(LifecycleFixture, DelayedCallsFollowGameTimeUnderASmallTimeScale) {
  Nested& n = GameObject::Create("n").AddComponent<Nested>();
  world.SetTimeScale(0.01f);
  n.Invoke([&n] { ++n.delayed; }, 0.1f);
  // 540 frames are 9 s of real time and 120 more make 11 s, one second either side of the 10 s
  // mark.
  for (int i = 0; i < 60 * 9; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(n.delayed, 0) << "0.1 s of game time is 10 s of real time at a scale of 0.01";
  for (int i = 0; i < 60 * 2; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(n.delayed, 1);
  // A negative scale is held at 0: time can stand still but not run backwards.
  world.SetTimeScale(-3);
  EXPECT_EQ(world.timeScale(), 0.0f);
}

TEST_F(LifecycleFixture, ATemplateCopiedDuringAwakeWakesAtOnceAndNothingWakesTwice) {
  class Spawning : public Recorder {
   public:
    const Template* source = nullptr;
    // Runs at the end of Build, when source is already set. The copy is made while s is still
    // waking, so its Awake and OnEnable fall between s.Awake and s.OnEnable.
    void Awake() override {
      Recorder::Awake();
      world().Instantiate(*source);
    }
  };
  const Template child{"copy", [](GameObject& root) { root.AddComponent<Recorder>().id = "copy"; }};
  world.Build([&] {
    auto& s = GameObject::Create("s").AddComponent<Spawning>();
    s.id = "s";
    s.source = &child;
    GameObject::Create("t").AddComponent<Recorder>().id = "t";
  });
  world.Build([&] { GameObject::Create("u").AddComponent<Recorder>().id = "u"; });
  const std::vector<std::string> expected{"s.Awake", "copy.Awake", "copy.OnEnable", "s.OnEnable",
                                          "t.Awake", "t.OnEnable", "u.Awake",       "u.OnEnable"};
  EXPECT_EQ(log, expected);
}

namespace {
class SharedWaiter : public Component {
 public:
  Routine WaitOn(std::shared_ptr<bool> done) {
    // The condition sits in a named local and is then moved into co_await, so two wait objects
    // have existed by the time the routine ends. If both released the lambda's shared_ptr,
    // use_count would show it.
    auto finished = WaitUntil([done] { return *done; });
    co_await std::move(finished);
    ++resumed;
  }
  int resumed = 0;
};
}  // namespace

// What a wait condition holds is released exactly once, whether the routine ends by itself or
// goes with its object while it waits.
TEST_F(LifecycleFixture, AWaitConditionReleasesWhatItHoldsOnceWhenItsRoutineEndsOrIsDropped) {
  for (bool destroyWhileWaiting : {false, true}) {
    SCOPED_TRACE(destroyWhileWaiting ? "object destroyed while waiting" : "condition met");
    auto done = std::make_shared<bool>(false);
    GameObject& go = GameObject::Create("waiter");
    SharedWaiter& w = go.AddComponent<SharedWaiter>();
    w.StartCoroutine(w.WaitOn(done));
    world.Step(1.0 / 60);
    EXPECT_EQ(done.use_count(), 3) << "ours, the routine's argument and the condition's copy";
    if (destroyWhileWaiting) {
      world.Destroy(go);
    } else {
      *done = true;
      world.Step(1.0 / 60);
      EXPECT_EQ(w.resumed, 1);
      world.Destroy(go);
    }
    world.Step(1.0 / 60);
    // Back to one, the test's own pointer: a higher count would mean a copy leaked, a lower one
    // that it was released twice.
    EXPECT_EQ(done.use_count(), 1);
    EXPECT_EQ(world.routines().RunningCount(), 0);
  }
}
