// The order of one frame's steps and of a component's hooks, counted callback by callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Selectable.h"
#include "platform/engine/Tween.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;
void Note(const std::string& what) { g_calls->push_back(what); }

class Stepper : public Component {
 public:
  std::string id;
  bool destroyInUpdate = false;
  void Awake() override { Note(id + ".Awake"); }
  void OnEnable() override { Note(id + ".OnEnable"); }
  void Start() override {
    Note(id + ".Start");
    StartCoroutine(Loop());
    Invoke([this] { Note(id + ".Invoke"); }, 0.0f);
    Tweens::Scale(transform(), 2.0f, 10.0f).OnUpdate([this] { Note(id + ".tween"); });
  }
  void Update() override {
    Note(id + ".Update");
    if (destroyInUpdate) world().Destroy(gameObject());
  }
  void LateUpdate() override { Note(id + ".LateUpdate"); }
  void OnTriggerEnter(Collider&) override { Note(id + ".OnTriggerEnter"); }
  void OnBecameInvisible() override { Note(id + ".OnBecameInvisible"); }
  void OnDisable() override { Note(id + ".OnDisable"); }
  void OnDestroy() override { Note(id + ".OnDestroy"); }
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      Note(id + ".routine");
    }
  }
};

struct FrameOrder : ::testing::Test {
  std::vector<std::string> calls;
  World world;
  FrameOrder() {
    g_calls = &calls;
    world.presentHook = [] { Note("present"); };
  }
};

}  // namespace

// Step 1 (pointer input), 2 (trigger begin), 3 (Start, Update), 4 (routines, delayed calls),
// 5 (tweens), 6 (LateUpdate), 7 (visibility), 8 (present) and 9 (destroys) come in that order
// every frame, whatever the creation order of the objects.
TEST_F(FrameOrder, RunsTheStepsOfAFrameInTheWrittenOrder) {
  Stepper* a = nullptr;
  Stepper* b = nullptr;
  Input::Queue().clear();
  auto& area = RectTransform::Create("touch").gameObject().AddComponent<PointerArea>();
  area.onPress.AddListener([] { Note("press"); });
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
  wall.transform().SetLocalPosition({50, 0, 10});
  GameObject& eye = GameObject::Create("eye");
  eye.tag = "MainCamera";
  eye.AddComponent<Camera>();
  world.Step(1.0 / 60);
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
  const std::vector<std::string> second{
      "press",        "a.OnTriggerEnter",    "a.Update", "b.Update",    "a.routine",  "b.routine", "a.tween", "b.tween",
      "a.LateUpdate", "a.OnBecameInvisible", "present",  "b.OnDisable", "b.OnDestroy"};
  EXPECT_EQ(calls, second) << "a destroyed object runs its routine and tween this frame but no LateUpdate";

  calls.clear();
  world.Step(1.0 / 60);
  const std::vector<std::string> third{"a.Update", "a.routine", "a.tween", "a.LateUpdate", "present"};
  EXPECT_EQ(calls, third) << "the destroyed object's tween ends with it";
}

TEST_F(FrameOrder, AComponentMadeDuringUpdateStartsAndUpdatesInTheNextFrame) {
  class Spawner : public Component {
   public:
    bool done = false;
    void Update() override {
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
