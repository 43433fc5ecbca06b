// Typed lookups of the engine's own component types go through kind bits instead of
// dynamic_cast: they must find exactly what a dynamic_cast would.
#include <gtest/gtest.h>

#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {
class Badge : public Image {};      // a game's own widget type
class Plain : public Component {};  // no kind at all
struct Scoring {                    // a game interface beside Component, at another address
  virtual ~Scoring() = default;
  int points = 7;
};
class Scored : public Plain, public Scoring {};
}  // namespace

TEST(ComponentKind, TypedLookupsFindExactlyWhatADynamicCastFinds) {
  World world;
  GameObject& go = GameObject::Create("go");
  std::vector<Component*> made{&go.AddComponent<Text>(),        &go.AddComponent<Badge>(),
                               &go.AddComponent<Button>(),      &go.AddComponent<PointerArea>(),
                               &go.AddComponent<BoxCollider>(), &go.AddComponent<MeshRenderer>(),
                               &go.AddComponent<Plain>(),       &go.AddComponent<Canvas>(),
                               &go.AddComponent<Scored>(),      &go.AddComponent<Scored>()};
  // Twice: game types are cast once per exact type, and later lookups read the kept answer.
  auto check = [&](auto tag, const char* name) {
    using T = typename decltype(tag)::type;
    for (int round = 0; round < 2; ++round)
      for (Component* c : made) EXPECT_EQ(As<T>(c), dynamic_cast<T*>(c)) << name << " against component " << c;
  };
  check(std::type_identity<Graphic>{}, "Graphic");
  check(std::type_identity<Text>{}, "Text");
  check(std::type_identity<Image>{}, "Image");
  check(std::type_identity<Badge>{}, "Badge");
  check(std::type_identity<PointerHandler>{}, "PointerHandler");
  check(std::type_identity<Selectable>{}, "Selectable");
  check(std::type_identity<Button>{}, "Button");
  check(std::type_identity<Toggle>{}, "Toggle");
  check(std::type_identity<PointerArea>{}, "PointerArea");
  check(std::type_identity<Collider>{}, "Collider");
  check(std::type_identity<MeshCollider>{}, "MeshCollider");
  check(std::type_identity<Renderer>{}, "Renderer");
  check(std::type_identity<SpriteRenderer>{}, "SpriteRenderer");
  check(std::type_identity<Canvas>{}, "Canvas");
  check(std::type_identity<Plain>{}, "Plain");
  check(std::type_identity<Scored>{}, "Scored");
  check(std::type_identity<Scoring>{}, "Scoring");
  check(std::type_identity<const Scoring>{}, "const Scoring");
  EXPECT_EQ(As<Scoring>(made[9])->points, 7);
  EXPECT_EQ(go.GetComponent<Selectable>(), made[2]);
  EXPECT_EQ(go.GetComponent<Image>(), made[1]) << "a game's subclass is found as its engine base";
  std::vector<Graphic*> graphics;
  go.GetComponents<Graphic>(graphics);
  EXPECT_EQ(graphics, (std::vector<Graphic*>{static_cast<Graphic*>(made[0]), static_cast<Graphic*>(made[1])}));
}
