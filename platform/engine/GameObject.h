#pragma once
// A scene object: name, tag, physics layer, own active flag, a Transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Check.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {

class Component;
class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  // physics layer, 0 to 31

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Switching an object off disables the components of it and all its children; switching it back
  // on runs their enable logic again.
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool IsPendingDestroy() const { return pendingDestroy_; }

  // Adds a component. Outside a scene or template build, Awake and OnEnable run at once when the
  // object is active; inside one they run when the build ends (after scene content set the fields).
  template <class T, class... Args> T& AddComponent(Args&&... args);
  template <class T> T* GetComponent() const;
  template <class T> void GetComponents(std::vector<T*>& out) const;
  // Searches this object and then its children depth-first; inactive objects only on request.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Creates an object in the current world (under parent when given).
  static GameObject& Create(std::string name, Transform* parent = nullptr);
  // The first active object with this name in the current world, or null.
  static GameObject* Find(std::string_view name);

 private:
  friend class World;
  World* world_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  bool pendingDestroy_ = false;

  Component& AttachComponent(std::unique_ptr<Component> component, std::uint32_t kinds);
  void ExpireAll();
};

}  // namespace engine

#include "platform/engine/Component.h"

namespace engine {

template <class T, class... Args> T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Component");
  return static_cast<T&>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...), KindsOf<T>()));
}

template <class T> T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->pendingDestroy_)
      if (auto* t = As<T>(c.get())) return t;
  return nullptr;
}

template <class T> void GameObject::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (auto* t = As<T>(c.get())) out.push_back(t);
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_.childCount(); ++i)
    if (T* t = transform_.GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T> T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace engine
