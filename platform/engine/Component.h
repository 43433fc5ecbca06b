#pragma once
// Base class of every behaviour on a scene object. The engine calls the hooks below at fixed
// points; the order is written down in World.h.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/ComponentKind.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class World;

class Component : public Object {
 public:
  ~Component() override = default;

  // Lifecycle hooks (see the numbered order in World.h).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions tell the world that this type has no such hook, so it stops calling them.
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnBecameInvisible() {}
  virtual void OnApplicationPause(bool paused) {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  // Switching a component off calls OnDisable (and back on, OnEnable) while its object is active.
  // Routines keep running; they end with the object's deactivation or destruction.
  void SetEnabled(bool value);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const { return live_; }
  // Position among every component the world ever made: engine lists keep this order.
  std::uint64_t creationOrder() const { return order_; }
  // The kind bits of the engine types this component is (ComponentKind.h).
  std::uint32_t kinds() const { return kinds_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // Starts a routine owned by this component: it runs at once up to its first wait, then is
  // resumed once a frame (step 4) until it ends, is stopped, or this component's object is
  // deactivated or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  // Calls fn after delaySeconds of game (scaled) time, unless cancelled, or this component's
  // object is deactivated or destroyed first.
  void Invoke(std::function<void()> fn, float delaySeconds);
  void CancelInvoke();

 protected:
  // Engine-side registration (colliders, renderers, cameras): called when the component is added
  // and when it is finally deleted, whatever its activation.
  virtual void EngineAttach() {}
  virtual void EngineDetach() {}
  // Called whenever isActiveAndEnabled changes, between EngineAttach and EngineDetach: engine
  // types keep lists of their switched-on members with it, so per-frame passes skip the rest.
  virtual void EngineLive(bool live) {}

 private:
  friend class World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  std::uint64_t order_ = 0;
  std::uint32_t kinds_ = 0;
  std::uint8_t passes_ = 0;  // the world's Start / Update / LateUpdate lists that hold it (World.cpp)
  bool live_ = false;        // isActiveAndEnabled, kept by the world
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // OnEnable called and OnDisable not yet
  bool pendingDestroy_ = false;
  bool inBuild_ = false;                          // made inside a build whose Awake/OnEnable are still due
  bool noUpdate_ = false, noLateUpdate_ = false;  // the hook is the base's empty one
};

namespace detail {
// c as a U for any other type: dynamic_cast compares type names through the class tree, too slow
// for per-frame lookups (GetComponent of a game type over an object's components), so its answer
// is kept per exact type. Every object of one exact type gives the same answer at the same offset.
// Scene objects live on the main thread only, so the table needs no lock.
template <class U> U* CastByExactType(Component* c) {
  struct Answer {
    const std::type_info* type;
    std::ptrdiff_t offset;
    bool is;
  };
  static Answer answers[32];
  static int count = 0;
  const std::type_info* type = &typeid(*c);
  for (int i = 0; i < count; ++i)
    if (answers[i].type == type)
      return answers[i].is ? reinterpret_cast<U*>(reinterpret_cast<char*>(c) + answers[i].offset) : nullptr;
  U* t = dynamic_cast<U*>(c);
  if (count < 32)
    answers[count++] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr};
  return t;
}
}  // namespace detail

// c as a T, or null: a mask test for the engine's kinded types, else a cast remembered per type.
template <class T> T* As(Component* c) {
  if constexpr (kHasKind<T>)
    return c && (c->kinds() & kKindBit<T>) ? static_cast<T*>(c) : nullptr;
  else
    return c ? detail::CastByExactType<std::remove_cv_t<T>>(c) : nullptr;
}
template <class T> const T* As(const Component* c) { return As<const T>(const_cast<Component*>(c)); }

}  // namespace engine

#include "platform/engine/GameObject.h"

namespace engine {
template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }
}  // namespace engine
