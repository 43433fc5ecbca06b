/*
 * Checks the physics step and ray casts by building small scenes and reading back what the world
 * reports. In the trigger tests the objects write the callbacks they receive into one shared log,
 * so comparing that log after a step fixes which events were sent and also their order. Two larger
 * tests compare the step's pairs with a plain check of every pair of boxes. The rest cover falling
 * bodies, ray hits and the world boxes kept between reads. A World must exist before anything else
 * here, because objects, layer rules and rays are made without naming one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Check.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

// Records the trigger callbacks its object receives, as "enter:<other>" / "exit:<other>".
class TriggerLog : public Component {
 public:
  // Must be set before the first event, as Add uses it without a null check. The vector belongs to
  // the test, and several components may share it.
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider& other) override { Add("enter:", other); }
  void OnTriggerExit(Collider& other) override { Add("exit:", other); }

 private:
  // The receiver's name comes first, so the zone hearing of the plate writes "zone enter:plate".
  // With one log for all objects this shows who was told, about whom and in which order.
  void Add(const char* what, Collider& other) {
    log->push_back(gameObject().name + " " + what + other.gameObject().name);
  }
};

// The world is the first member, so it exists before a test body creates any object.
struct TriggerFixture : ::testing::Test {
  World world;
  std::vector<std::string> log;

  // Solid boxes get a TriggerLog too, since both sides of a pair are told. Sizes stay at the
  // default of one unit, so a box at x = 1 reaches from 0.5 to 1.5; the positions in the tests
  // rely on that.
  BoxCollider& MakeBox(const std::string& name, Vector3 position, bool trigger, int layer = 0) {
    GameObject& go = GameObject::Create(name);
    go.layer = layer;
    go.transform().SetLocalPosition(position);
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = trigger;
    go.AddComponent<TriggerLog>().log = &log;
    return box;
  }
  // Clears the log before stepping, so the result holds this frame's events alone and an event
  // that comes a frame late shows up in the wrong comparison.
  std::vector<std::string> Step() {
    log.clear();
    world.Step(1.0 / 60);
    return log;
  }
  using Log = std::vector<std::string>;
};

// Against a unit box at the origin (x from -0.5 to 0.5), kFar leaves a wide gap, while kInside
// covers x from 0 to 1 and overlaps it by half.
const Vector3 kFar{10, 0, 0};
const Vector3 kInside{0.5f, 0, 0};

}  // namespace

TEST_F(TriggerFixture, BeginsOnceWhenBoxesStartToOverlapAndEndsWhenTheyPart) {
  BoxCollider& zone = MakeBox("zone", {0, 0, 0}, true);
  BoxCollider& plate = MakeBox("plate", kFar, false);
  EXPECT_EQ(Step(), Log{});
  // Moving the transform sends nothing by itself; the pair is found in the next step.
  plate.transform().SetLocalPosition(kInside);
  EXPECT_EQ(Step(), (Log{"zone enter:plate", "plate enter:zone"}));
  EXPECT_TRUE(world.physics().AreOverlapping(zone, plate));
  EXPECT_EQ(Step(), Log{}) << "a lasting overlap begins only once";
  plate.transform().SetLocalPosition(kFar);
  EXPECT_EQ(Step(), (Log{"zone exit:plate", "plate exit:zone"}));
  EXPECT_EQ(world.physics().overlapCount(), 0);
}

// Two "zone enter:plate" entries are expected: one from the log MakeBox adds and one from the
// disabled second log. The holder has a log as well, so an event passed up to the parent would add
// a "holder" entry.
TEST_F(TriggerFixture, ReachesEveryComponentOfTheObjectEvenASwitchedOffOneButNotItsParent) {
  GameObject& holder = GameObject::Create("holder");
  holder.AddComponent<TriggerLog>().log = &log;
  BoxCollider& zone = MakeBox("zone", {0, 0, 0}, true);
  zone.transform().SetParent(&holder.transform());
  auto& second = zone.gameObject().AddComponent<TriggerLog>();
  second.log = &log;
  second.SetEnabled(false);  // can switch itself back on from the callback
  MakeBox("plate", kInside, false);
  EXPECT_EQ(Step(), (Log{"zone enter:plate", "zone enter:plate", "plate enter:zone"}));
}

// The boxes are placed as in the tests that do get events; only the missing trigger flag keeps the
// log empty.
TEST_F(TriggerFixture, TwoSolidBoxesNeverTrigger) {
  MakeBox("a", {0, 0, 0}, false);
  MakeBox("b", kInside, false);
  EXPECT_EQ(Step(), Log{});
}

// Three triggers lie on one spot: two on the washer and one on its child, all under the washer's
// body. The child has no log, but a pair between it and the washer would still show in the
// washer's own log.
TEST_F(TriggerFixture, CollidersOnOneObjectOrOneBodyDoNotTriggerEachOther) {
  BoxCollider& a = MakeBox("washer", {0, 0, 0}, true);
  a.gameObject().AddComponent<BoxCollider>().isTrigger = true;  // second collider, same object
  a.gameObject().AddComponent<Rigidbody>().isKinematic = true;
  GameObject& child = GameObject::Create("head", &a.transform());
  child.AddComponent<BoxCollider>().isTrigger = true;
  EXPECT_EQ(Step(), Log{});
}

TEST_F(TriggerFixture, FollowsTheParentsPositionAndScale) {
  MakeBox("zone", {1, 0, 0}, true);  // x from 0.5 to 1.5
  GameObject& parent = GameObject::Create("platform");
  parent.transform().SetLocalPosition(kFar);
  GameObject& child = GameObject::Create("dirty", &parent.transform());
  child.AddComponent<BoxCollider>().size = Vector3{0.2f};
  child.AddComponent<TriggerLog>().log = &log;
  child.transform().SetLocalPosition(Vector3{0.3f, 0, 0});
  EXPECT_EQ(Step(), Log{});
  // At first the child's centre is near x = 10.3, far from the zone. With the parent at the origin
  // and scaled by 3, the centre is 0.3 * 3 = 0.9 and the side 0.2 * 3 = 0.6, so both position and
  // size must pass through the parent.
  parent.transform().SetLocalPosition(Vector3{0, 0, 0});
  parent.transform().SetLocalScale(Vector3{3});
  // World box x from 0.6 to 1.2; unscaled it would be 0.2 to 0.4, outside the zone.
  EXPECT_EQ(Step(), (Log{"zone enter:dirty", "dirty enter:zone"}));
}

// One way to take a collider out of the world and its exact reverse. The tests run off and then
// on, and expect the same overlap to be possible again afterwards.
struct SwitchOff {
  const char* name;
  void (*off)(BoxCollider&);
  void (*on)(BoxCollider&);
};

class SilentSwitchOff : public TriggerFixture, public ::testing::WithParamInterface<SwitchOff> {};

TEST_P(SilentSwitchOff, EndsThePairWithoutAnExitAndBeginsAgainOnReturn) {
  MakeBox("zone", {0, 0, 0}, true);
  BoxCollider& star = MakeBox("star", kInside, false);
  // The holder is there for the case that deactivates the parent, which follows
  // transform().parent() without a null check. It stands at the origin, so the star stays where it
  // was.
  GameObject& holder = GameObject::Create("holder");
  star.transform().SetParent(&holder.transform());
  // One overlap gives two events, one for each side. Without this start the silence checked below
  // would prove nothing.
  ASSERT_EQ(Step().size(), 2u);

  GetParam().off(star);
  EXPECT_EQ(Step(), Log{}) << "switching off ends the overlap silently";
  EXPECT_EQ(world.physics().overlapCount(), 0);
  // A second quiet step shows that the exit is left out and not merely sent a frame late.
  EXPECT_EQ(Step(), Log{});

  GetParam().on(star);
  EXPECT_EQ(Step(), (Log{"zone enter:star", "star enter:zone"})) << "a new begin follows the return";
}

// By the time of the step the scene looks just as it did before, so comparing old and new overlaps
// would report nothing. The fresh begin shows that switching off ends the pair at once or leaves a
// mark for the step.
TEST_P(SilentSwitchOff, EndsSilentlyEvenWhenBackOnBeforeTheNextStep) {
  MakeBox("zone", {0, 0, 0}, true);
  BoxCollider& star = MakeBox("star", kInside, false);
  GameObject& holder = GameObject::Create("holder");
  star.transform().SetParent(&holder.transform());
  ASSERT_EQ(Step().size(), 2u);
  GetParam().off(star);
  GetParam().on(star);
  EXPECT_EQ(Step(), (Log{"zone enter:star", "star enter:zone"}));
}

// The last argument turns each label into part of the test's name, so labels must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, SilentSwitchOff,
    ::testing::Values(SwitchOff{"ObjectDeactivated", [](BoxCollider& c) { c.gameObject().SetActive(false); },
                                [](BoxCollider& c) { c.gameObject().SetActive(true); }},
                      SwitchOff{"ParentDeactivated",
                                [](BoxCollider& c) { c.transform().parent()->gameObject().SetActive(false); },
                                [](BoxCollider& c) { c.transform().parent()->gameObject().SetActive(true); }},
                      SwitchOff{"ColliderDisabled", [](BoxCollider& c) { c.SetEnabled(false); },
                                [](BoxCollider& c) { c.SetEnabled(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerFixture, ADestroyedCollidersPairsVanishSilently) {
  MakeBox("zone", {0, 0, 0}, true);
  BoxCollider& star = MakeBox("star", kInside, false);
  Step();
  // The star may still exist until the coming step ends, so that step and the one after it are
  // both checked for a stray exit. The star reference must not be used after the first of them.
  world.Destroy(star.gameObject());
  EXPECT_EQ(Step(), Log{}) << "destroyed at the end of this frame";
  EXPECT_EQ(Step(), Log{});
  EXPECT_EQ(world.physics().overlapCount(), 0);
}

TEST_F(TriggerFixture, ExitsAreSentBeforeBeginsWithinAFrame) {
  MakeBox("first", {0, 0, 0}, true);
  MakeBox("second", {3, 0, 0}, true);
  BoxCollider& head = MakeBox("head", kInside, false);
  Step();
  // At x = 0.5 the head touches only "first", and at x = 3 only "second", whose box starts at 2.5.
  // One move therefore ends one pair and begins another within a single step.
  head.transform().SetLocalPosition(Vector3{3, 0, 0});
  EXPECT_EQ(Step(), (Log{"first exit:head", "head exit:first", "second enter:head", "head enter:second"}));
}

namespace {
// Switches the other collider's object off when its own trigger begins.
class SwitchOtherOff : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
};
}  // namespace

TEST_F(TriggerFixture, AColliderSwitchedOffByAnEarlierCallbackGetsNoEventOfItsOwn) {
  BoxCollider& zone = MakeBox("zone", {0, 0, 0}, true);
  // Added after the zone's log, so the zone's entry is written before the star is switched off.
  // The star's half of the same begin is still to come at that moment and has to be dropped.
  zone.gameObject().AddComponent<SwitchOtherOff>();
  BoxCollider& star = MakeBox("star", kInside, false);
  EXPECT_EQ(Step(), Log{"zone enter:star"});
  EXPECT_FALSE(star.gameObject().activeSelf());
  // Switching the star on gives a new begin, whose callback switches it off again, so the log has
  // the same single entry as before.
  star.gameObject().SetActive(true);
  EXPECT_EQ(Step(), Log{"zone enter:star"}) << "the ended pair begins again";
}

// ignored is the expected entry of the layer matrix and begins tells whether the overlapping boxes
// should get their two events.
struct LayerCase {
  int zoneLayer, otherLayer;
  bool ignored;
  bool begins;
};

class LayerMatrix : public TriggerFixture, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrix, DecidesWhichLayersCanTrigger) {
  Physics::IgnoreLayerCollision(8, 9);  // the washer's layer ignores layer 9
  const LayerCase& c = GetParam();
  EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.zoneLayer, c.otherLayer), c.ignored);
  EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.otherLayer, c.zoneLayer), c.ignored) << "the matrix is symmetric";
  MakeBox("zone", {0, 0, 0}, true, c.zoneLayer);
  MakeBox("other", kInside, false, c.otherLayer);
  EXPECT_EQ(Step().size(), c.begins ? 2u : 0u);
}

// The pair 8 and 9 is tried both ways round although it is set only once. The other rows show that
// the rule stays narrow: 8 still meets 0, and 9 still meets itself.
INSTANTIATE_TEST_SUITE_P(Cases, LayerMatrix,
                         ::testing::Values(LayerCase{8, 9, true, false}, LayerCase{9, 8, true, false},
                                           LayerCase{8, 0, false, true}, LayerCase{9, 9, false, true},
                                           LayerCase{0, 0, false, true}));

TEST_F(TriggerFixture, IgnoringLayersWhileOverlappingEndsThePairWithAnExit) {
  MakeBox("zone", {0, 0, 0}, true, 8);
  MakeBox("other", kInside, false, 9);
  Step();
  // Both colliders stay switched on, so unlike a switch-off this ends the pair with exits. The
  // rule is set as (9, 8) and lifted as (8, 9), which works only if the order of the layers does
  // not matter.
  Physics::IgnoreLayerCollision(9, 8, true);
  EXPECT_EQ(Step(), (Log{"zone exit:other", "other exit:zone"}));
  Physics::IgnoreLayerCollision(8, 9, false);
  EXPECT_EQ(Step().size(), 2u);
}

// The step sweeps along whichever axis the boxes spread on; whatever the shape of the scene, it
// must find exactly the overlapping pairs a test of every pair finds, layers and bodies included.
TEST(TriggerPairs, AreExactlyTheOverlapsOfEveryPairWhicheverWayTheSceneStretches) {
  // Each pass builds a new world and sets its layer rule again. Positions reach up to 40 along the
  // chosen axis and up to 4 along the other two.
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    World world;
    Physics::IgnoreLayerCollision(3, 4);
    std::vector<BoxCollider*> boxes;
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(axis);
    // The unsigned product wraps by definition, and the upper 24 bits divided by 2^24 give an
    // exact float from 0 up to but not including 1. The braces around the calls matter, since a
    // braced list is evaluated from left to right and so uses the numbers in a fixed order.
    auto next = [&seed] {  // a fixed stream: the same scene every run
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    GameObject& body = GameObject::Create("body");
    body.AddComponent<Rigidbody>().isKinematic = true;
    for (int i = 0; i < 60; ++i) {
      Vector3 p{next() * 4, next() * 4, next() * 4};
      p[axis] *= 10;  // the long side
      // Boxes 0, 7, 14 and so on to 56 share one body and must not pair with one another, while
      // they still pair with the rest.
      GameObject& go = GameObject::Create("box", i % 7 == 0 ? &body.transform() : nullptr);
      // Remainder 0 gives layer 3 and remainder 1 gives layer 4, the two that ignore each other;
      // the other boxes stay on layer 0. As 5, 7 and 3 share no factor, layers, bodies and trigger
      // flags mix freely.
      go.layer = i % 5 == 0 ? 3 : i % 5 == 1 ? 4 : 0;
      go.transform().SetPosition(p);
      auto& box = go.AddComponent<BoxCollider>();
      box.size = Vector3{0.5f + next() * 1.5f};
      box.isTrigger = i % 3 != 0;
      boxes.push_back(&box);
    }
    world.Step(1.0 / 60);
    int expected = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const BoxCollider &a = *boxes[i], &b = *boxes[j];
        // The first half guards against null: two boxes without a body both give null, and the
        // bare comparison would take them for parts of one body.
        const bool sameBody = a.attachedRigidbody() && a.attachedRigidbody() == b.attachedRigidbody();
        const bool pair = (a.isTrigger || b.isTrigger) && !sameBody &&
                          !Physics::GetIgnoreLayerCollision(a.gameObject().layer, b.gameObject().layer) &&
                          a.bounds().Intersects(b.bounds());
        expected += pair;
        EXPECT_EQ(world.physics().AreOverlapping(a, b), pair) << i << " and " << j;
      }
    // The loop checks each pair by name; the count also catches a pair that the step holds twice
    // or holds for something outside the list.
    EXPECT_EQ(world.physics().overlapCount(), expected);
    EXPECT_GT(expected, 10) << "the scene must hold enough pairs to say something";
  }
}

// The sweep keeps last frame's order; here the boxes overtake one another every frame while some
// leave and come back, a body joins a travelling group, a layer changes, the long side of the
// scene turns and the boxes are shuffled. Box 0 and box 1 travel with the group; box 1 is not in it.
TEST(TriggerPairs, StayExactFrameAfterFrameWhileTheSceneChanges) {
  World world;
  Physics::IgnoreLayerCollision(3, 4);
  std::uint32_t seed = 99u;
  auto next = [&seed] {  // a fixed stream: the same scene every run
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  GameObject& group = GameObject::Create("group");
  std::vector<BoxCollider*> boxes;
  std::vector<Vector3> velocity;
  for (int i = 0; i < 50; ++i) {
    const bool grouped = i % 6 == 0;
    GameObject& go = GameObject::Create("box", grouped ? &group.transform() : nullptr);
    go.layer = i % 5 == 0 ? 3 : i % 5 == 1 ? 4 : 0;
    // The ten travelling boxes start within 0.5 of one another along x and share one velocity, so
    // they go on overlapping while the others pass through them.
    const bool travelling = grouped || i == 1;
    go.transform().SetPosition(travelling ? Vector3{5 + i * 0.01f, 1, 1}
                                          : Vector3{next() * 40, next() * 3, next() * 3});
    auto& box = go.AddComponent<BoxCollider>();
    box.size = Vector3{0.5f + next()};
    box.isTrigger = travelling || i % 3 != 0;
    boxes.push_back(&box);
    // Velocities are distances per frame, added as they are without the step's time. The loose
    // boxes get between -1 and 1, so they overtake one another in both directions.
    velocity.push_back({travelling ? 0.3f : (next() - 0.5f) * 2, 0, 0});
  }
  int pairsSeen = 0;
  for (int frame = 0; frame < 90; ++frame) {
    SCOPED_TRACE(frame);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      Transform& t = boxes[i]->transform();
      t.SetPosition(t.position() + velocity[i]);
    }
    // Runs at frames 5, 15, 25 and so on. The start is 3 or 5 by turns, so boxes 3, 10, 17 and
    // others leave at frame 5 and come back at frame 25. Multiples of six are skipped to keep the
    // whole group active.
    if (frame % 10 == 5)
      for (std::size_t i = 2 + frame % 4; i < boxes.size(); i += 7)
        if (i % 6 != 0) boxes[i]->gameObject().SetActive(!boxes[i]->gameObject().activeSelf());
    if (frame == 32) group.AddComponent<Rigidbody>().isKinematic = true;  // the group stops pairing
    // Box 1 began on layer 4, which ignores layer 3, so it passed over boxes 0 and 30 of the
    // group. It has no body, so it can still pair with them after frame 32.
    if (frame == 47) boxes[1]->gameObject().layer = 0;                    // box 1 now meets the group's layer-3 boxes
    if (frame == 60)                                                      // the scene now stretches along y
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        // x shrinks to a twentieth and box i is lifted by i, which spreads the boxes over about 50
        // units in y. The velocities turn as well, so the overtaking goes on along the new long
        // side.
        boxes[i]->transform().SetPosition(boxes[i]->transform().position() * Vector3{0.05f, 1, 1} +
                                          Vector3{0, static_cast<float>(i), 0});
        velocity[i] = {0, velocity[i].x, 0};
      }
    if (frame == 78) {  // shuffled: every box jumps to another's place
      // The positions are copied first, since moving boxes in place would overwrite some still to
      // be read. 17 and 50 share no factor, so each place is handed out exactly once: box 1 takes
      // place 17 and box 3 takes place 51 % 50 = 1.
      std::vector<Vector3> places;
      for (BoxCollider* box : boxes) places.push_back(box->transform().position());
      for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->transform().SetPosition(places[(i * 17) % boxes.size()]);
    }
    world.Step(1.0 / 60);
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const BoxCollider &a = *boxes[i], &b = *boxes[j];
        const bool sameBody = a.attachedRigidbody() && a.attachedRigidbody() == b.attachedRigidbody();
        // Unlike the test above, this one must ask whether both boxes are active, because
        // switched-off boxes stay in the list and still have bounds.
        const bool pair = a.isActiveAndEnabled() && b.isActiveAndEnabled() && (a.isTrigger || b.isTrigger) &&
                          !sameBody && !Physics::GetIgnoreLayerCollision(a.gameObject().layer, b.gameObject().layer) &&
                          a.bounds().Intersects(b.bounds());
        pairsSeen += pair;
        // An assertion, so the test stops at the first wrong frame, where the cause lies, and does
        // not repeat the error through the later ones.
        ASSERT_EQ(world.physics().AreOverlapping(a, b), pair) << i << " and " << j;
      }
  }
  // A lasting overlap is counted again in every frame, so this is a sum over all 90 frames and not
  // a number of different pairs.
  EXPECT_GT(pairsSeen, 500) << "the scene must hold enough pairs to say something";
}

TEST(LayerMatrixCheck, RejectsLayersOutsideTheThirtyTwo) {
  World world;
  // Layers run from 0 to 31. 32 and -1 are the first values past either end, and the two calls
  // also cover both argument places.
  EXPECT_THROW(Physics::IgnoreLayerCollision(32, 0), SetupError);
  EXPECT_THROW(Physics::GetIgnoreLayerCollision(0, -1), SetupError);
}

// --- Rigid bodies -------------------------------------------------------------------------

TEST(Rigidbody, ANonKinematicBodyFallsUnderGravityInGameTime) {
  World world;
  GameObject& falling = GameObject::Create("falling");
  falling.transform().SetLocalPosition(Vector3{1, 10, 0});
  falling.AddComponent<Rigidbody>();
  GameObject& held = GameObject::Create("held");
  held.transform().SetLocalPosition(Vector3{0, 10, 0});
  held.AddComponent<Rigidbody>().isKinematic = true;

  const int n = 60;
  const double dt = 1.0 / 60;
  // With n = 60 the sum is 1830, a drop of about 4.987. Moving before speeding up would sum to
  // 1770 and drop about 4.823, so the tolerance of 0.001 tells the two orders apart.
  for (int i = 0; i < n; ++i) world.Step(dt);
  // Velocity first, then position: y drops by g dt^2 (1 + 2 + ... + n).
  const double drop = 9.81 * dt * dt * n * (n + 1) / 2;
  EXPECT_NEAR(falling.transform().position().y, 10 - drop, 1e-3);
  EXPECT_NEAR(falling.GetComponent<Rigidbody>()->velocity.y, -9.81 * n * dt, 1e-3);
  EXPECT_FLOAT_EQ(falling.transform().position().x, 1);
  EXPECT_EQ(held.transform().position(), Vector3(0, 10, 0));

  const float y = falling.transform().position().y;
  // The step still receives a full dt; only the scale makes the game time that passes zero.
  world.SetTimeScale(0);
  world.Step(dt);
  EXPECT_FLOAT_EQ(falling.transform().position().y, y) << "paused game time stops the fall";
}

TEST(Rigidbody, StartsFromRestWhenMadeDynamicAgain) {
  World world;
  GameObject& go = GameObject::Create("washer");
  auto& body = go.AddComponent<Rigidbody>();
  for (int i = 0; i < 10; ++i) world.Step(0.1);
  body.isKinematic = true;
  // After ten steps the body falls at 9.81, and this kinematic step must clear that speed. From
  // rest the last step then gives a speed of 0.981 and a drop of 0.0981; with the old speed kept,
  // the drop would be about 1.08.
  world.Step(0.1);
  EXPECT_EQ(body.velocity, Vector3(0));
  go.transform().SetLocalPosition(Vector3{0});
  body.isKinematic = false;
  world.Step(0.1);
  EXPECT_NEAR(go.transform().position().y, -9.81 * 0.01, 1e-5);
}

TEST_F(TriggerFixture, ABodyThatFallsIntoATriggerBeginsInTheSameStep) {
  MakeBox("zone", {0, 0, 0}, true);
  // The rock's underside is at 0.51 and the zone's top at 0.5, so they start 0.01 apart. An event
  // in this very step shows that bodies are moved before overlaps are looked for.
  BoxCollider& rock = MakeBox("rock", {0, 1.01f, 0}, false);
  rock.gameObject().AddComponent<Rigidbody>().velocity = Vector3{0, -6, 0};  // 0.1 down in 1/60 s
  EXPECT_EQ(Step(), (Log{"zone enter:rock", "rock enter:zone"}));
}

// --- Ray casts ----------------------------------------------------------------------------

namespace {
// A unit quad in the XY plane as two triangles: 0 is the lower-left half, 1 the upper-right.
std::shared_ptr<Mesh> Quad() {
  auto m = std::make_shared<Mesh>();
  const Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  // The triangles share the edge from (0, 1) to (1, 0). A point with x + y below 1 is therefore in
  // triangle 0, and one above 1 in triangle 1.
  const int t[] = {0, 1, 3, 1, 2, 3};
  m->SetVertices(v);
  m->SetTriangles(t);
  return m;
}
}  // namespace

struct RayCase {
  const char* name;
  Vector2 at;  // quad-local point the ray aims at
  int triangle;
};

class MeshRaycast : public ::testing::TestWithParam<RayCase> {};

TEST_P(MeshRaycast, ReportsTheTriangleThePointAndTheDistance) {
  World world;
  GameObject& plate = GameObject::Create("plate");
  plate.transform().SetLocalPosition(Vector3{2, 0, 5});
  plate.transform().SetLocalScale(Vector3{2, 2, 1});
  plate.AddComponent<MeshCollider>().sharedMesh = Quad();

  // The plate is scaled by 2 and moved, so the quad point (0.8, 0.7) is aimed at as (3.6, 1.4, 5).
  // The ray starts at z = 0, which makes the distance 5 in each case.
  const Vector3 target = Vector3{2, 0, 5} + Vector3(GetParam().at * 2.0f, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({target.x, target.y, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.triangleIndex, GetParam().triangle);
  EXPECT_NEAR(hit.distance, 5, 1e-4);
  EXPECT_NEAR(glm::length(hit.point - target), 0, 1e-4);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4) << "the normal faces the ray";
  EXPECT_EQ(hit.collider, plate.GetComponent<MeshCollider>());
}

// The point near the edge has 0.45 + 0.56 = 1.01, only just inside triangle 1, so it would catch a
// loose edge test.
INSTANTIATE_TEST_SUITE_P(Points, MeshRaycast,
                         ::testing::Values(RayCase{"LowerLeft", {0.2f, 0.3f}, 0},
                                           RayCase{"UpperRight", {0.8f, 0.7f}, 1},
                                           RayCase{"NearTheSharedEdge", {0.45f, 0.56f}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Raycast, MissesBeyondMaxDistanceBesideTheMeshAndOnMaskedLayers) {
  World world;
  GameObject& plate = GameObject::Create("plate");
  plate.transform().SetLocalPosition(Vector3{0, 0, 5});
  plate.AddComponent<MeshCollider>().sharedMesh = Quad();
  RaycastHit hit;
  const Ray ray({0.5f, 0.5f, 0}, {0, 0, 1});
  // The plate is 5 away, so a limit of 4.9 ends just short of it.
  EXPECT_FALSE(Physics::Raycast(ray, hit, 4.9f));
  EXPECT_FALSE(Physics::Raycast(Ray({1.5f, 0.5f, 0}, {0, 0, 1}), hit));
  EXPECT_FALSE(Physics::Raycast(Ray({0.5f, 0.5f, 0}, {0, 0, -1}), hit)) << "behind the origin";
  plate.layer = 5;
  // The mask has one bit for each layer: the first call allows all but layer 5, the second layer 5
  // alone.
  EXPECT_FALSE(Physics::Raycast(ray, hit, 100, ~(1 << 5)));
  EXPECT_TRUE(Physics::Raycast(ray, hit, 100, 1 << 5));
  plate.SetActive(false);
  EXPECT_FALSE(Physics::Raycast(ray, hit));
}

TEST(Raycast, TakesTheNearestColliderAndReportsBoxesWithoutATriangle) {
  World world;
  GameObject& plate = GameObject::Create("plate");
  plate.transform().SetLocalPosition(Vector3{0, 0, 5});
  plate.AddComponent<MeshCollider>().sharedMesh = Quad();
  GameObject& wall = GameObject::Create("wall");
  wall.transform().SetLocalPosition(Vector3{0.5f, 0.5f, 3});
  // Turned by 45 degrees, the unit box shows an edge to the ray, half a diagonal (about 0.707)
  // before its centre. The entry is at 3 - 0.707 = 2.293, where the unturned box would give 2.5.
  wall.transform().SetEulerAngles({0, 45, 0});
  auto& box = wall.AddComponent<BoxCollider>();
  box.isTrigger = true;

  RaycastHit hit;
  const Ray ray({0.5f, 0.5f, 0}, {0, 0, 1});
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, &box);
  EXPECT_EQ(hit.triangleIndex, -1);
  EXPECT_NEAR(hit.distance, 3 - std::sqrt(0.5f), 1e-4) << "the rotated box is entered at its corner";
  // Without triggers the ray goes on to the plate and meets it at (0.5, 0.5), exactly on the edge
  // both triangles share; the lower index is expected.
  ASSERT_TRUE(Physics::Raycast(ray, hit, 100, Physics::kDefaultRaycastLayers, false));
  EXPECT_EQ(hit.triangleIndex, 0) << "triggers can be left out";
}

// Of equal hits the first made wins, whatever order the colliders were switched back on in, and
// a collider counts exactly while it is switched on (component, object, parent, destruction).
TEST(Raycast, ConsidersOnlySwitchedOnCollidersAndBreaksTiesByCreationOrder) {
  World world;
  GameObject& holder = GameObject::Create("holder");
  BoxCollider* boxes[3];
  for (BoxCollider*& b : boxes) {
    GameObject& go = GameObject::Create("box", &holder.transform());
    // All three boxes lie on the same spot, so their hits are equally far and only the order of
    // creation can decide.
    go.transform().SetLocalPosition({0, 0, 5});
    b = &go.AddComponent<BoxCollider>();
  }
  const Ray ray({0, 0, 0}, {0, 0, 1});
  auto firstHit = [&]() -> Collider* {
    RaycastHit hit;
    return Physics::Raycast(ray, hit) ? hit.collider : nullptr;
  };
  boxes[0]->SetEnabled(false);
  boxes[1]->gameObject().SetActive(false);
  EXPECT_EQ(firstHit(), boxes[2]);
  boxes[1]->gameObject().SetActive(true);
  boxes[0]->SetEnabled(true);
  EXPECT_EQ(firstHit(), boxes[0]) << "back on, the first made is first again";
  holder.SetActive(false);
  EXPECT_EQ(firstHit(), nullptr) << "a switched-off parent takes every child out";
  holder.SetActive(true);
  // The box is switched off while it has no parent and then put under an active one. Joining that
  // parent must not bring it back, because its own switch is still off.
  boxes[0]->gameObject().transform().SetParent(nullptr);
  boxes[0]->gameObject().SetActive(false);
  boxes[0]->gameObject().transform().SetParent(&holder.transform());
  EXPECT_EQ(firstHit(), boxes[1]) << "moving an inactive object keeps it out";
  // Only the collider is destroyed, not its object, and no step runs before the next ray, so the
  // ray itself must pass over it.
  world.Destroy(*boxes[1]);
  EXPECT_EQ(firstHit(), boxes[2]) << "a collider being destroyed is out at once";
  boxes[0]->gameObject().SetActive(true);
  EXPECT_EQ(firstHit(), boxes[0]);
}

TEST(Raycast, AMeshColliderWithoutAMeshUsesItsFiltersOwnMesh) {
  World world;
  GameObject& plate = GameObject::Create("plate");
  plate.AddComponent<MeshFilter>().SetMesh(*Quad());
  // sharedMesh stays unset here, so both the bounds and the hit have to come from the MeshFilter
  // on the same object.
  auto& col = plate.AddComponent<MeshCollider>();
  EXPECT_EQ(col.bounds().max, Vector3(1, 1, 0));
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(Ray({0.9f, 0.8f, -1}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.triangleIndex, 1);
}

TEST(Raycast, FromTheCameraThroughAScreenPointHitsWhatIsDrawnThere) {
  World world;
  GameObject& cam = GameObject::Create("camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();
  GameObject& plate = GameObject::Create("plate");
  plate.transform().SetLocalPosition(Vector3{1, -2, 10});
  plate.AddComponent<MeshCollider>().sharedMesh = Quad();

  // Less the plate's position this is the quad point (0.75, 0.5), whose sum 1.25 lies past the
  // shared edge. The aim goes to the screen and back as a ray, so the two camera conversions must
  // undo each other.
  const Vector3 aim{1.75f, -1.5f, 10};  // inside triangle 1
  const Vector3 screen = Camera::main()->WorldToScreenPoint(aim);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay(screen), hit));
  EXPECT_EQ(hit.triangleIndex, 1);
  EXPECT_NEAR(glm::length(hit.point - aim), 0, 1e-3);
}

namespace {
// Loads an empty scene at once from inside its trigger callback, deleting every object.
class LoadAtOnce : public Component {
 public:
  // The call deletes this component too, so nothing of it may be used afterwards.
  void OnTriggerEnter(Collider&) override { world().scenes().LoadSceneNow(world(), "trigger-test-empty"); }
};
}  // namespace

TEST_F(TriggerFixture, ASceneLoadedAtOnceByACallbackEndsTheDispatchSafely) {
  SceneManager::Register("trigger-test-empty", [] {});
  GameObject& zone = GameObject::Create("zone");
  zone.AddComponent<BoxCollider>().isTrigger = true;
  zone.AddComponent<LoadAtOnce>();
  // The order matters: this log would be the next to be called once the loader returns, and by
  // then it is deleted. The star's log would follow.
  zone.AddComponent<TriggerLog>().log = &log;  // after the loader on the same object
  MakeBox("star", kInside, false);
  EXPECT_EQ(Step(), Log{}) << "nothing is sent to the deleted objects";
  EXPECT_TRUE(world.objects().empty());
  EXPECT_EQ(world.physics().overlapCount(), 0);
}

// World boxes are kept between reads: every change that moves one must show in the next read.
TEST(ColliderBounds, KeptWorldBoxesFollowEveryChangeThatMovesThem) {
  World world;
  GameObject& parent = GameObject::Create("parent");
  GameObject& go = GameObject::Create("go", &parent.transform());
  auto& box = go.AddComponent<BoxCollider>();
  auto& meshCol = go.AddComponent<MeshCollider>();
  auto& filter = go.AddComponent<MeshFilter>();
  auto& renderer = go.AddComponent<MeshRenderer>();
  Mesh quad;
  const Vector3 corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  quad.SetVertices(corners);
  filter.SetMesh(quad);
  // Works the box out anew from the local one and the current matrix, so a kept box that missed a
  // change differs from it.
  auto reference = [&](const Bounds& local) { return local.Transformed(go.transform().localToWorldMatrix()); };
  // Each call also reads all three boxes, which leaves them kept before the next change is made.
  // Without that read a later check could pass on a first calculation.
  auto expectFresh = [&](const char* after) {
    SCOPED_TRACE(after);
    const Bounds b = box.bounds(), wantB = reference(Bounds::FromCenterSize(box.center, box.size));
    EXPECT_EQ(b.min, wantB.min);
    EXPECT_EQ(b.max, wantB.max);
    const Bounds wantM = reference(filter.mesh().bounds());
    for (const Bounds& m : {meshCol.bounds(), renderer.bounds()}) {
      EXPECT_EQ(m.min, wantM.min);
      EXPECT_EQ(m.max, wantM.max);
    }
  };
  expectFresh("first read");
  parent.transform().SetLocalPosition({3, 0, 0});
  expectFresh("parent moved");
  parent.transform().SetLocalScale(Vector3{2});
  expectFresh("parent scaled");
  go.transform().SetLocalRotation(Euler(0, 0, 45));
  expectFresh("own rotation");
  GameObject& other = GameObject::Create("other");
  other.transform().SetLocalPosition({0, 5, 0});
  go.transform().SetParent(&other.transform(), false);
  expectFresh("re-parented");
  // The fields are written directly and no setter is called, so the next read has to notice the
  // new values.
  box.center = {1, 2, 3};
  box.size = {4, 5, 6};
  expectFresh("box fields changed");
  const Vector3 bigger[] = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 1}};
  // The mesh is changed in place without another SetMesh, so the collider and the renderer must
  // notice that its contents differ.
  filter.mesh().SetVertices(bigger);
  expectFresh("mesh vertices changed");
}
