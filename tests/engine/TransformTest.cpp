// Placement under parents: world values, re-parenting with and without keeping the world place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/World.h"

using namespace engine;

namespace {
// The tolerance is absolute, and 1e-4 is wide enough for float rounding on coordinates around 10.
// EXPECT rather than ASSERT lets one failure report x, y and z together.
void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Counts the switches a component hears about. Adding it to an active object counts as the first
// enable, so one trip off and on ends at enables 2, disables 1.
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
  root.transform().SetLocalPosition({10, 0, 0});
  root.transform().SetLocalEulerAngles({0, 0, 90});
  root.transform().SetLocalScale(Vector3{2});
  GameObject& child = GameObject::Create("child", &root.transform());
  child.transform().SetLocalPosition({1, 0, 0});
  ExpectNear(child.transform().position(), {10, 2, 0});  // (1,0,0) scaled 2, turned 90° about z
  ExpectNear(child.transform().lossyScale(), Vector3{2});
  // A round trip through world space. (3,4,5) doubles to (6,8,10), turns to (-8,6,10) and moves to
  // (2,8,10); the inverse has to undo these steps in the opposite order.
  ExpectNear(child.transform().InverseTransformPoint(child.transform().TransformPoint({3, 4, 5})), {3, 4, 5});
  // The world target is turned back into a local one: (0,0,0) minus the root's (10,0,0) is
  // (-10,0,0), turned by -90° it is (0,10,0), and halved it is (0,5,0).
  child.transform().SetPosition({0, 0, 0});
  ExpectNear(child.transform().localPosition(), {0, 5, 0});
  ExpectNear(child.transform().position(), {0, 0, 0});
}

TEST(Transform, ReParentingKeepsTheWorldPlaceOrTheLocalValuesAsAsked) {
  World world;
  GameObject& a = GameObject::Create("a");
  a.transform().SetLocalPosition({5, 0, 0});
  a.transform().SetLocalScale(Vector3{2});
  GameObject& b = GameObject::Create("b");
  b.transform().SetLocalPosition({1, 1, 1});

  // Keeping the world place rewrites the local values against the new parent: ((1,1,1) - (5,0,0))
  // / 2 gives (-2,0.5,0.5), and a local scale of 0.5 cancels the parent's 2.
  b.transform().SetParent(&a.transform(), true);
  ExpectNear(b.transform().position(), {1, 1, 1});
  ExpectNear(b.transform().lossyScale(), Vector3{1});
  ExpectNear(b.transform().localPosition(), {-2, 0.5f, 0.5f});

  b.transform().SetParent(nullptr, false);
  // Local values kept: the world place moves.
  ExpectNear(b.transform().position(), {-2, 0.5f, 0.5f});
  EXPECT_EQ(a.transform().childCount(), 0);

  // A transform under itself, or under its own descendant, would close a loop, and a walk up the
  // parents would then have no end. Both cases throw.
  EXPECT_THROW(a.transform().SetParent(&a.transform()), SetupError);
  b.transform().SetParent(&a.transform());
  EXPECT_THROW(a.transform().SetParent(&b.transform()), SetupError) << "a parent cannot become its child's child";
  // The refused call must leave the existing link as it was.
  EXPECT_EQ(b.transform().parent(), &a.transform());
  // The only child has index 0, so index 1 is one past the end. GetChild throws there, while Find
  // answers a missing name with null.
  EXPECT_THROW(a.transform().GetChild(1), SetupError);
}

TEST(Transform, AnObjectMovedUnderAnInactiveParentIsSwitchedOffAndBackOnWhenMovedOut) {
  World world;
  GameObject& off = GameObject::Create("off");
  off.SetActive(false);
  GameObject& mover = GameObject::Create("mover");
  Counter& c = mover.AddComponent<Counter>();
  // The mover's own active flag is not touched. Only the inactive ancestor switches it off, which
  // is why moving it out is enough to bring it back.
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
  // Takes x out and puts it at the end, so x,y,z becomes y,z,x and z closes up to index 1.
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
  // -1, 0 and 1 ask for less room than the two children already take and must not cut the list; 3
  // and 8 make it grow.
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

namespace {
// The world matrix computed from scratch up the parent chain, cache-free.
glm::mat4 Reference(const Transform& t) {
  // The order matters: a point is scaled first, then turned, then moved. It has to match the order
  // that localToWorldMatrix uses.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(glm::mat4(1.0f), t.localScale());
  return t.parent() ? Reference(*t.parent()) * local : local;
}
// Rotations are multiplied on their own rather than read back from the matrix, because a stretched
// parent above a turned child puts shear into the matrix.
Quaternion ReferenceRotation(const Transform& t) {
  return t.parent() ? ReferenceRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
}  // namespace

// Every kind of change, on any object of a small tree, followed by reads of every object: a
// cached world value that a change failed to mark stale shows up as a mismatch.
TEST(Transform, CachedWorldValuesNeverGoStaleAfterLocalChangesOrReParenting) {
  World world;
  std::vector<Transform*> nodes;
  nodes.push_back(&GameObject::Create("root").transform());
  // Node i hangs under (i - 1) / 2, so 1 and 2 are under the root, 3 and 4 under 1, 5 and 6 under
  // 2. That gives changes two levels of descendants to reach.
  for (int i = 1; i < 7; ++i)
    nodes.push_back(&GameObject::Create("n" + std::to_string(i), nodes[(i - 1) / 2]).transform());
  // A fixed seed makes the run repeatable, so the step and change named in a failure trace can be
  // reached again.
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    // Unsigned overflow is intended: the generator works modulo 2^32. The low bits of such a
    // sequence repeat quickly, so the next line drops eight of them before taking the remainder.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto value = [&] { return static_cast<float>(next(9)) - 4.0f; };
  for (int step = 0; step < 400; ++step) {
    Transform& t = *nodes[next(static_cast<std::uint32_t>(nodes.size()))];
    // Kinds 6 and 7 both fall to the default case, which makes about a quarter of the changes
    // re-parentings.
    const auto kind = next(8);
    switch (kind) {
      case 0: t.SetLocalPosition({value(), value(), value()}); break;
      case 1: t.SetLocalRotation(Euler(value() * 20, value() * 20, value() * 20)); break;
      // x is 1, 1.5 or 2 and z is 0.5 or 1.5. No axis reaches 0, since a flattened parent would
      // leave no way back from world to local values.
      case 2: t.SetLocalScale({1 + next(3) * 0.5f, 1, 0.5f + next(2)}); break;
      case 3: t.SetPosition({value(), value(), value()}); break;
      case 4: t.SetRotation(Euler(0, value() * 30, 0)); break;
      case 5: t.Rotate({0, 1, 0}, 15, next(2) ? Space::Self : Space::World); break;
      default: {
        Transform* p = nodes[next(static_cast<std::uint32_t>(nodes.size()))];
        // These choices would throw as loops, so the node becomes a root instead.
        if (p == &t || p->IsChildOf(t)) p = nullptr;
        t.SetParent(p, next(2) == 0);
      }
    }
    // Reading the whole tree also fills the caches again, so the next change meets fresh values
    // that it has to mark stale.
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      SCOPED_TRACE("step " + std::to_string(step) + ", change " + std::to_string(kind) + ", node " + std::to_string(k));
      const glm::mat4 got = nodes[k]->localToWorldMatrix(), want = Reference(*nodes[k]);
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_NEAR(got[c][r], want[c][r], 1e-3f) << "column " << c << " row " << r;
      const Quaternion q = nodes[k]->rotation(), wq = ReferenceRotation(*nodes[k]);
      // q and -q are the same rotation, so the dot product of two equal unit rotations may be 1 or
      // -1.
      ASSERT_NEAR(std::abs(glm::dot(q, wq)), 1.0f, 1e-4f);
    }
  }
}

// The world matrices and world boxes are computed four lanes at a time; they must keep every bit
// of what glm's own products give, signed zeros included (a box's world extents feed the trigger
// tests and the traces).
TEST(MatrixLanes, GiveExactlyGlmsProductAndTheScalarWorldBox) {
  std::uint32_t seed = 99u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits, less 2^23 and divided by 2^20, give values from -8 up to just under 8. Both
    // steps are exact in a float.
    return static_cast<float>(static_cast<int>(seed >> 8) - (1 << 23)) / static_cast<float>(1 << 20);
  };
  // Compares bytes because == takes 0.0 and -0.0 for equal.
  auto same = [](const glm::mat4& x, const glm::mat4& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  for (int round = 0; round < 500; ++round) {
    glm::mat4 a, b;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) {
        // Plenty of exact zeros of both signs, as rotations and translations about one axis have.
        const int pick = static_cast<int>(seed % 5);
        // A zero pick does not call next(), but the line for b does, so the seed moves on and the
        // pick can change for the next element.
        a[c][r] = pick == 0 ? 0.0f : pick == 1 ? -0.0f : next();
        // In one round of three b holds nothing but zeros, with the signs left by the numbers
        // multiplied away.
        b[c][r] = next() * (round % 3 == 0 ? 0.0f : 1.0f);
      }
    const glm::mat4 lanes = MultiplyMatrices(a, b);
    const glm::mat4 glmProduct = a * b;
    ASSERT_TRUE(same(lanes, glmProduct)) << "round " << round;

    const Vector3 low{next(), next(), next()};
    // Adding absolute values keeps the upper corner at or above the lower one on each axis.
    const Bounds local{low, low + glm::abs(Vector3{next(), next(), next()})};
    const Vector3 c = Vector3(a * glm::vec4(local.center(), 1.0f));
    const Vector3 e = local.extents();
    Vector3 ext;
    // The half-size along a world axis sums the local half-sizes weighted by the absolute matrix
    // entries of that row. A quarter turn about z makes (1,2,3) into (2,1,3).
    for (int axis = 0; axis < 3; ++axis)
      ext[axis] = std::abs(a[0][axis]) * e.x + std::abs(a[1][axis]) * e.y + std::abs(a[2][axis]) * e.z;
    const Bounds world = local.Transformed(a);
    const Bounds scalar{c - ext, c + ext};
    ASSERT_EQ(std::memcmp(&world, &scalar, sizeof world), 0) << "round " << round;
  }
}

// An unrotated, unscaled object takes a short way to its matrix; it must come to the same bits as
// the full product, negative and signed-zero positions included, and a -0 rotation takes the long way.
TEST(MatrixLanes, AnUnrotatedObjectsMatrixKeepsTheBitsOfTheFullProduct) {
  World world;
  GameObject& go = GameObject::Create("go");
  const Vector3 positions[] = {{0.0f, -0.0f, 0.0f}, {-0.0f, -0.0f, -0.0f}, {-1.5f, 2.25f, -0.0f}, {3e-38f, -7, 0}};
  // The second rotation compares equal to the identity but differs from it in the sign bit of x,
  // and that can change the signs of zeros in the product.
  const Quaternion rotations[] = {kIdentityRotation, Quaternion{1, -0.0f, 0, 0}, Euler(0, 30, 0)};
  for (const Vector3& p : positions)
    for (const Quaternion& q : rotations)
      for (const Vector3& scale : {Vector3{1}, Vector3{1, -1, 1}}) {
        // One object serves the 24 combinations, so these setters must also clear whatever matrix
        // was kept from the combination before.
        go.transform().SetLocalPosition(p);
        go.transform().SetLocalRotation(q);
        go.transform().SetLocalScale(scale);
        const glm::mat4 full =
            glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), scale);
        const glm::mat4& got = go.transform().localToWorldMatrix();
        EXPECT_EQ(std::memcmp(&got, &full, sizeof full), 0) << p.x << " " << p.y << " " << p.z << " w " << q.w;
      }
}
