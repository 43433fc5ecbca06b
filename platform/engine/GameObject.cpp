/*
 * Links an object to its World, which handles activation, component registration, creation and
 * lookup, while the object itself owns its components.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
  // Only a real change of the flag reaches the world.
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  world_->RefreshActivation(*this);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component, std::uint32_t kinds) {
  if (pendingDestroy_) throw SetupError("AddComponent on '" + name + "', which is being destroyed");
  // This reference stays valid after the move below, which transfers the pointer and not the
  // component.
  Component& c = *component;
  c.owner_ = this;
  c.kinds_ = kinds;
  components_.push_back(std::move(component));
  // Registered last, so the world receives a component that already has its owner and kind bits.
  world_->RegisterComponent(c);
  return c;
}

void GameObject::ExpireAll() {
  for (auto& c : components_) c->ExpireLifeToken();
  transform_.ExpireLifeToken();
  ExpireLifeToken();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
  return World::Current().CreateGameObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) { return World::Current().Find(name); }

}  // namespace engine
