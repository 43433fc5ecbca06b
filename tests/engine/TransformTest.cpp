// Placement under parents: world values, re-parenting with and without keeping the world place.
#include <gtest/gtest.h>

#include "platform/engine/World.h"

using namespace engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class Counter : public Component {
 public:
  int enables = 0, disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};
}  // namespace

TEST(Transform, ComposesPositionRotationAndScaleDownTheParentChain) {
  World world;
  GameObject& root = GameObject::Create("root");
  root.transform().localPosition = {10, 0, 0};
  root.transform().SetLocalEulerAngles({0, 0, 90});
  root.transform().localScale = Vector3{2};
  GameObject& child = GameObject::Create("child", &root.transform());
  child.transform().localPosition = {1, 0, 0};
  ExpectNear(child.transform().position(), {10, 2, 0});  // (1,0,0) scaled 2, turned 90° about z
  ExpectNear(child.transform().lossyScale(), Vector3{2});
  ExpectNear(child.transform().InverseTransformPoint(child.transform().TransformPoint({3, 4, 5})), {3, 4, 5});
  child.transform().SetPosition({0, 0, 0});
  ExpectNear(child.transform().localPosition, {0, 5, 0});
  ExpectNear(child.transform().position(), {0, 0, 0});
}

TEST(Transform, ReParentingKeepsTheWorldPlaceOrTheLocalValuesAsAsked) {
  World world;
  GameObject& a = GameObject::Create("a");
  a.transform().localPosition = {5, 0, 0};
  a.transform().localScale = Vector3{2};
  GameObject& b = GameObject::Create("b");
  b.transform().localPosition = {1, 1, 1};

  b.transform().SetParent(&a.transform(), true);
  ExpectNear(b.transform().position(), {1, 1, 1});
  ExpectNear(b.transform().lossyScale(), Vector3{1});
  ExpectNear(b.transform().localPosition, {-2, 0.5f, 0.5f});

  b.transform().SetParent(nullptr, false);
  // Local values kept: the world place moves.
  ExpectNear(b.transform().position(), {-2, 0.5f, 0.5f});
  EXPECT_EQ(a.transform().childCount(), 0);

  EXPECT_THROW(a.transform().SetParent(&a.transform()), SetupError);
  b.transform().SetParent(&a.transform());
  EXPECT_THROW(a.transform().SetParent(&b.transform()), SetupError) << "a parent cannot become its child's child";
  EXPECT_EQ(b.transform().parent(), &a.transform());
  EXPECT_THROW(a.transform().GetChild(1), SetupError);
}

TEST(Transform, AnObjectMovedUnderAnInactiveParentIsSwitchedOffAndBackOnWhenMovedOut) {
  World world;
  GameObject& off = GameObject::Create("off");
  off.SetActive(false);
  GameObject& mover = GameObject::Create("mover");
  Counter& c = mover.AddComponent<Counter>();
  mover.transform().SetParent(&off.transform());
  EXPECT_FALSE(mover.activeInHierarchy());
  EXPECT_EQ(c.disables, 1);
  mover.transform().SetParent(nullptr);
  EXPECT_TRUE(mover.activeInHierarchy());
  EXPECT_EQ(c.enables, 2);
}

TEST(Transform, KeepsChildrenInSiblingOrder) {
  World world;
  GameObject& p = GameObject::Create("p");
  for (const char* n : {"x", "y", "z"}) GameObject::Create(n, &p.transform());
  p.transform().Find("x")->SetAsLastSibling();
  EXPECT_EQ(p.transform().GetChild(0)->gameObject().name, "y");
  EXPECT_EQ(p.transform().GetChild(2)->gameObject().name, "x");
  EXPECT_EQ(p.transform().Find("z")->GetSiblingIndex(), 1);
  EXPECT_EQ(p.transform().Find("w"), nullptr);
}

TEST(Transform, ReservingRoomForChildrenAddsNoneAndKeepsTheirOrder) {
  World world;
  GameObject& p = GameObject::Create("p");
  for (const char* n : {"a", "b"}) GameObject::Create(n, &p.transform());
  for (int room : {-1, 0, 1, 3, 8}) {
    SCOPED_TRACE(room);
    p.transform().ReserveChildren(room);
    ASSERT_EQ(p.transform().childCount(), 2);
    EXPECT_EQ(p.transform().GetChild(0)->gameObject().name, "a");
    EXPECT_EQ(p.transform().GetChild(1)->gameObject().name, "b");
  }
  GameObject& c = GameObject::Create("c");
  c.transform().SetParent(&p.transform());
  EXPECT_EQ(p.transform().childCount(), 3);
  EXPECT_EQ(c.transform().GetSiblingIndex(), 2);
}
