#pragma once
// Base class of every behaviour on a scene object. The engine calls the hooks below at fixed
// points; the order is written down in World.h.
#include <functional>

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
  virtual void Update() {}
  virtual void LateUpdate() {}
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
  bool isActiveAndEnabled() const;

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

 private:
  friend class World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // OnEnable called and OnDisable not yet
  bool pendingDestroy_ = false;
  bool inBuild_ = false;  // made inside a build whose Awake/OnEnable are still due
};

}  // namespace engine

#include "platform/engine/GameObject.h"

namespace engine {
template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}
}  // namespace engine
