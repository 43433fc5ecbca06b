// The order of one frame's steps and of a component's hooks, counted callback by callback.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"
#include "platform/engine/PlatformServices.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Selectable.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

// Callbacks are written as text into one shared list, and the whole list is compared after a
// World::Step, so a missing, extra or misplaced call fails the test. The fixture points g_calls at
// its own list and installs a present service that writes there too, while the components write
// through Note. Tests clear the list between steps, so that each expectation covers a single
// frame. Later tests use a second component that runs a given action once from its Update, to
// change which components are on while a pass is still running.
std::vector<std::string>* g_calls = nullptr;
// g_calls is dereferenced unchecked and is null until a FrameOrder fixture is constructed, so
// components that note their hooks belong only in tests built on that fixture.
void Note(const std::string& what) { g_calls->push_back(what); }

class Stepper : public Component {
 public:
  std::string id;
  bool destroyInUpdate = false;
  void Awake() override { Note(id + ".Awake"); }
  void OnEnable() override { Note(id + ".OnEnable"); }
  // Begins three kinds of deferred work whose first entries differ: the delayed call reports in
  // the same frame as Start, the routine and the tween only in the next one.
  void Start() override {
    Note(id + ".Start");
    StartCoroutine(Loop());
    // A zero delay still does not mean at once: a.Invoke is expected after b.Update, when the
    // whole Update pass is over.
    Invoke([this] { Note(id + ".Invoke"); }, 0.0f);
    // Ten seconds is 600 steps of 1/60, far beyond the few frames a test runs, so a tween that
    // goes quiet was ended by the destroy and not by its own length.
    Tweens::Scale(transform(), 2.0f, 10.0f).OnUpdate([this] { Note(id + ".tween"); });
  }
  void Update() override {
    Note(id + ".Update");
    // The destroy takes effect late: the object still advances its routine and tween in this
    // frame, and OnDisable and OnDestroy come after present.
    if (destroyInUpdate) world().Destroy(gameObject());
  }
  void LateUpdate() override { Note(id + ".LateUpdate"); }
  void OnTriggerEnter(Collider&) override { Note(id + ".OnTriggerEnter"); }
  void OnBecameInvisible() override { Note(id + ".OnBecameInvisible"); }
  void OnDisable() override { Note(id + ".OnDisable"); }
  void OnDestroy() override { Note(id + ".OnDestroy"); }
  // The wait stands before the note, so starting the routine writes nothing by itself. The loop
  // has no exit and ends only with its component.
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      Note(id + ".routine");
    }
  }
};

// calls is declared before world and is therefore destroyed after it, so a hook that runs while
// the world is torn down still has a list to write to.
struct FrameOrder : ::testing::Test {
  std::vector<std::string> calls;
  World world;
  FrameOrder() {
    g_calls = &calls;
    SetServices({.present = [] { Note("present"); }});
  }
  // Runs before the members are destroyed and takes the noting callback out of the services, so it
  // is not left behind for the next test.
  ~FrameOrder() override { SetServices({}); }
};

}  // namespace

// Step 1 (pointer input), 2 (trigger begin), 3 (Start, Update), 4 (routines, delayed calls),
// 5 (tweens), 6 (LateUpdate), 7 (visibility), 8 (present) and 9 (destroys) come in that order
// every frame, whatever the creation order of the objects.
TEST_F(FrameOrder, RunsTheStepsOfAFrameInTheWrittenOrder) {
  Stepper* a = nullptr;
  Stepper* b = nullptr;
  // The queue is reached without a World, so events left by an earlier test could otherwise turn
  // up as a press here.
  Input::Queue().clear();
  auto& area = RectTransform::Create("touch").gameObject().AddComponent<PointerArea>();
  area.onPress.AddListener([] { Note("press"); });
  // The ids are set after AddComponent, yet the first list expects "a.Awake" and not ".Awake".
  // That works because Build holds back Awake and OnEnable until its callback has returned.
  world.Build([&] {
    a = &GameObject::Create("a").AddComponent<Stepper>();
    a->id = "a";
    b = &GameObject::Create("b").AddComponent<Stepper>();
    b->id = "b";
  });
  // a is a trigger that the wall will touch; a also draws a sprite that the camera sees.
  a->gameObject().AddComponent<BoxCollider>().isTrigger = true;
  a->gameObject().AddComponent<SpriteRenderer>();
  a->transform().SetLocalPosition({0, 0, 10});
  GameObject& wall = GameObject::Create("wall");
  wall.AddComponent<BoxCollider>();
  // Stands 50 units away from a along x, so the first frame has no OnTriggerEnter. Moving it later
  // makes the contact begin in a known frame.
  wall.transform().SetLocalPosition({50, 0, 10});
  GameObject& eye = GameObject::Create("eye");
  eye.tag = "MainCamera";
  eye.AddComponent<Camera>();
  world.Step(1.0 / 60);
  // OnBecameInvisible reports a change, so the second frame proves nothing unless a was seen in
  // the first.
  ASSERT_TRUE(a->GetComponent<SpriteRenderer>()->isVisible()) << "the camera must see a at first";
  const std::vector<std::string> first{"a.Awake",      "a.OnEnable",   "b.Awake",  "b.OnEnable", "a.Start",
                                       "b.Start",      "a.Update",     "b.Update", "a.Invoke",   "b.Invoke",
                                       "a.LateUpdate", "b.LateUpdate", "present"};
  EXPECT_EQ(calls, first) << "Start of every component comes before the first Update of any";

  calls.clear();
  b->destroyInUpdate = true;
  Input::Push({PointerEvent::Type::Down, {10, 10}});
  wall.transform().SetLocalPosition(a->transform().localPosition());  // begins touching at step 2
  eye.transform().SetLocalPosition({0, 0, 1000});                     // a leaves the view at step 7
  world.Step(1.0 / 60);
  // Start and Invoke are gone because each ran once in the first frame. b drops out between its
  // tween and LateUpdate.
  const std::vector<std::string> second{
      "press",        "a.OnTriggerEnter",    "a.Update", "b.Update",    "a.routine",  "b.routine", "a.tween", "b.tween",
      "a.LateUpdate", "a.OnBecameInvisible", "present",  "b.OnDisable", "b.OnDestroy"};
  EXPECT_EQ(calls, second) << "a destroyed object runs its routine and tween this frame but no LateUpdate";

  calls.clear();
  world.Step(1.0 / 60);
  // The wall still overlaps a and the camera is still away, but neither hook repeats: both tell of
  // a change, not of a state.
  const std::vector<std::string> third{"a.Update", "a.routine", "a.tween", "a.LateUpdate", "present"};
  EXPECT_EQ(calls, third) << "the destroyed object's tween ends with it";
}

TEST_F(FrameOrder, AComponentMadeDuringUpdateStartsAndUpdatesInTheNextFrame) {
  class Spawner : public Component {
   public:
    bool done = false;
    void Update() override {
      // Update runs again in the next two steps; without this guard each would create another
      // "late" object and add its hooks to the lists.
      if (done) return;
      done = true;
      world().Build([] { GameObject::Create("late").AddComponent<Stepper>().id = "late"; });
    }
  };
  GameObject::Create("spawner").AddComponent<Spawner>();
  world.Step(1.0 / 60);
  const std::vector<std::string> first{"late.Awake", "late.OnEnable", "present"};
  EXPECT_EQ(calls, first);
  calls.clear();
  world.Step(1.0 / 60);
  const std::vector<std::string> second{"late.Start", "late.Update", "late.Invoke", "late.LateUpdate", "present"};
  EXPECT_EQ(calls, second);
  calls.clear();
  world.Step(1.0 / 60);
  const std::vector<std::string> third{"late.Update", "late.routine", "late.tween", "late.LateUpdate", "present"};
  EXPECT_EQ(calls, third) << "routines and tweens begun in Start first advance in the next frame";
}

// The Start, Update and LateUpdate passes keep only switched-on components on their lists; these
// are switches made while a pass runs, by b's Update in the second frame, on the components made
// before it (a) and after it (c), or on b itself.
namespace {

// Notes only the three hooks that run in passes, so switching objects on and off adds no OnEnable
// or OnDisable entries to the expected lists.
class Switcher : public Component {
 public:
  std::string id;
  std::function<void()> onUpdate;
  void Start() override { Note(id + ".Start"); }
  void Update() override {
    Note(id + ".Update");
    // The action is moved out before it is called, so it runs in one frame only, and it lives in a
    // local variable even if it changes or destroys components.
    if (auto act = std::exchange(onUpdate, nullptr)) act();
  }
  void LateUpdate() override { Note(id + ".LateUpdate"); }
};

// The test spends two steps on starting and on the switches made beforehand, so second is compared
// after its third step and third after its fourth.
struct PassSwitch {
  const char* name;
  bool aOffBefore, cOffBefore;  // objects switched off after the first frame
  std::function<void(Switcher& a, Switcher& b, Switcher& c)> act;
  std::vector<std::string> second, third;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// PassSwitch. Failures then show the case name instead of raw bytes.
void PrintTo(const PassSwitch& s, std::ostream* os) { *os << s.name; }

class PassMembership : public FrameOrder, public ::testing::WithParamInterface<PassSwitch> {};

}  // namespace

// Creation order a, b, c is also the call order, so an action run by b always has one component
// whose turn has passed and one whose turn is still to come.
TEST_P(PassMembership, CallsExactlyTheComponentsSwitchedOnAtTheirTurn) {
  const PassSwitch& s = GetParam();
  Switcher* made[3];
  const char* ids[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) {
    made[i] = &GameObject::Create(ids[i]).AddComponent<Switcher>();
    made[i]->id = ids[i];
  }
  Switcher &a = *made[0], &b = *made[1], &c = *made[2];
  // Uses up the Start calls, so the only Start in the expected lists is that of a component added
  // by the action.
  world.Step(1.0 / 60);
  if (s.aOffBefore) a.gameObject().SetActive(false);
  if (s.cOffBefore) c.gameObject().SetActive(false);
  world.Step(1.0 / 60);  // off objects leave the lists here
  calls.clear();
  // The captured references are to locals of this test, which outlive the next Step, where the
  // action runs and is used up.
  b.onUpdate = [&] { s.act(a, b, c); };
  world.Step(1.0 / 60);
  EXPECT_EQ(calls, s.second) << "the frame of the switch";
  calls.clear();
  world.Step(1.0 / 60);
  EXPECT_EQ(calls, s.third) << "the frame after";
}

namespace {
using V = std::vector<std::string>;
// The frame in which all three are on. It is expected wherever the switch leaves nobody out and
// calls nobody twice.
const V kAll{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "present"};
}  // namespace

// The last argument turns each case name into part of the test name, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    WhileUpdating, PassMembership,
    ::testing::Values(
        PassSwitch{"LaterObjectOff", false, false,
                   [](Switcher&, Switcher&, Switcher& c) { c.gameObject().SetActive(false); },
                   V{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "present"},
                   V{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "present"}},
        PassSwitch{"EarlierObjectOff", false, false,
                   [](Switcher& a, Switcher&, Switcher&) { a.gameObject().SetActive(false); },
                   V{"a.Update", "b.Update", "c.Update", "b.LateUpdate", "c.LateUpdate", "present"},
                   V{"b.Update", "c.Update", "b.LateUpdate", "c.LateUpdate", "present"}},
        PassSwitch{"LaterObjectBackOn", false, true,
                   [](Switcher&, Switcher&, Switcher& c) { c.gameObject().SetActive(true); }, kAll, kAll},
        PassSwitch{"EarlierObjectBackOn", true, false,
                   [](Switcher& a, Switcher&, Switcher&) { a.gameObject().SetActive(true); },
                   V{"b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "present"}, kAll},
        PassSwitch{"ItselfOff", false, false, [](Switcher&, Switcher& b, Switcher&) { b.SetEnabled(false); },
                   V{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "present"},
                   V{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "present"}},
        PassSwitch{"ItselfOffAndOn", false, false,
                   [](Switcher&, Switcher& b, Switcher&) {
                     // b has had its Update when it switches, so being taken off and put back must
                     // neither repeat that call nor cost it the LateUpdate.
                     b.SetEnabled(false);
                     b.SetEnabled(true);
                   },
                   kAll, kAll},
        PassSwitch{"LaterOffAndOnAgain", false, false,
                   [](Switcher&, Switcher&, Switcher& c) {
                     // Two separate switches, component and object, are both turned off and on
                     // before c has had its turn; c must still be called exactly once in each
                     // pass.
                     c.SetEnabled(false);
                     c.gameObject().SetActive(false);
                     c.gameObject().SetActive(true);
                     c.SetEnabled(true);
                   },
                   kAll, kAll},
        PassSwitch{"LaterDestroyed", false, false,
                   [](Switcher&, Switcher&, Switcher& c) { c.world().Destroy(c.gameObject()); },
                   V{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "present"},
                   V{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "present"}},
        PassSwitch{"EarlierComponentDestroyed", false, false,
                   [](Switcher& a, Switcher&, Switcher&) { a.world().Destroy(a); },
                   V{"a.Update", "b.Update", "c.Update", "b.LateUpdate", "c.LateUpdate", "present"},
                   V{"b.Update", "c.Update", "b.LateUpdate", "c.LateUpdate", "present"}},
        PassSwitch{"NewOnAnEarlierObject", false, false,
                   [](Switcher& a, Switcher&, Switcher&) { a.gameObject().AddComponent<Switcher>().id = "n"; }, kAll,
                   V{"n.Start", "a.Update", "b.Update", "c.Update", "n.Update", "a.LateUpdate", "b.LateUpdate",
                     "c.LateUpdate", "n.LateUpdate", "present"}}),
    [](const ::testing::TestParamInfo<PassSwitch>& info) { return std::string(info.param.name); });

// Never-started components switched on by a Start of the same pass: one made later starts in that
// pass, one made earlier waits for the next frame; neither updates before it has started.
TEST_F(FrameOrder, AStartThatSwitchesOthersOnStartsThemInCreationOrder) {
  class Opener : public Switcher {
   public:
    std::vector<GameObject*> open;
    void Start() override {
      Switcher::Start();
      // Runs after the opener's own note and inside the Start pass, so late, which comes after the
      // opener, is still reached, while the turn of early has already gone by.
      for (GameObject* go : open) go->SetActive(true);
    }
  };
  Switcher* early = nullptr;
  Opener* opener = nullptr;
  Switcher* late = nullptr;
  world.Build([&] {
    early = &GameObject::Create("early").AddComponent<Switcher>();
    opener = &GameObject::Create("opener").AddComponent<Opener>();
    late = &GameObject::Create("late").AddComponent<Switcher>();
  });
  early->id = "early";
  opener->id = "opener";
  late->id = "late";
  // Both objects go off before the first Step, so neither has started when the opener switches
  // them on.
  early->gameObject().SetActive(false);
  late->gameObject().SetActive(false);
  opener->open = {&early->gameObject(), &late->gameObject()};
  world.Step(1.0 / 60);
  // early is on by the time of the Update pass but has no entry at all, because a component is not
  // updated before its Start.
  const V first{"opener.Start",      "late.Start",      "opener.Update", "late.Update",
                "opener.LateUpdate", "late.LateUpdate", "present"};
  EXPECT_EQ(calls, first);
  calls.clear();
  world.Step(1.0 / 60);
  // early started last but is called first: the passes follow creation order, not the order of
  // starting.
  const V second{"early.Start",      "early.Update",      "opener.Update",   "late.Update",
                 "early.LateUpdate", "opener.LateUpdate", "late.LateUpdate", "present"};
  EXPECT_EQ(calls, second);
}
