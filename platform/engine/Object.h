#pragma once
// Base of everything the engine owns (scene objects, transforms, components), and the checked
// reference that outlives them safely.
#include <memory>
#include <string>

namespace engine {

// A scene-owned thing. Its life token expires the moment the engine deletes it, so a Ref to it
// reads as gone instead of dangling.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // The token that Refs watch. Expired by the engine just before deletion.
  const std::shared_ptr<int>& LifeToken() const { return life_; }

 protected:
  void ExpireLifeToken() { life_.reset(); }

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// A checked reference: get() is null once the object has been destroyed (at the end of the frame
// in which Destroy was called). Copying a Ref never allocates.
template <class T> class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) life_ = static_cast<const Object*>(object)->LifeToken();
  }
  Ref(T& object) : Ref(&object) {}
  template <class U> Ref(const Ref<U>& other) : ptr_(other.get()) {
    if (ptr_) life_ = static_cast<const Object*>(ptr_)->LifeToken();
  }

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<int> life_;
};

}  // namespace engine
