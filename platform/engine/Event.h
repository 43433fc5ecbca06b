#pragma once
// Multicast event: subscribers are called in subscription order; a duplicate subscription is kept
// and called twice; Remove takes away one subscription of an (object, method) pair, the most
// recent one. Invoke calls the list as it stood when Invoke began, so a subscriber may remove
// itself (or add others) while being called. A subscriber that is an engine Object and has been
// destroyed is skipped and dropped.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

template <class... Args>
class Event {
 public:
  template <class T>
  void Add(T* object, void (T::*method)(Args...)) {
    Subscription s;
    s.object = object;
    s.key = KeyOf(method);
    s.fn = [object, method](Args... args) { (object->*method)(args...); };
    if constexpr (std::is_base_of_v<Object, T>) {
      s.life = static_cast<const Object*>(object)->LifeToken();
      s.watched = true;
    }
    subs_.push_back(std::move(s));
  }

  // A free function or lambda, removable by the same key.
  void Add(const void* key, std::function<void(Args...)> fn) {
    Subscription s;
    s.object = key;
    s.fn = std::move(fn);
    subs_.push_back(std::move(s));
  }

  template <class T>
  void Remove(T* object, void (T::*method)(Args...)) {
    RemoveKey(object, KeyOf(method));
  }
  void Remove(const void* key) { RemoveKey(key, MethodKey{}); }

  void Invoke(Args... args) {
    std::vector<Subscription> snapshot = subs_;
    for (auto& s : snapshot) {
      if (s.watched && s.life.expired()) continue;
      s.fn(args...);
    }
    std::erase_if(subs_, [](const Subscription& s) { return s.watched && s.life.expired(); });
  }

  int Count() const { return static_cast<int>(subs_.size()); }
  void Clear() { subs_.clear(); }

 private:
  using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Subscription {
    const void* object = nullptr;
    MethodKey key{};
    std::function<void(Args...)> fn;
    std::weak_ptr<int> life;
    bool watched = false;
  };

  template <class M>
  static MethodKey KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey), "member pointer larger than expected");
    MethodKey k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }

  void RemoveKey(const void* object, const MethodKey& key) {
    for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
      if (it->object == object && it->key == key) {
        subs_.erase(std::next(it).base());
        return;
      }
    }
  }

  std::vector<Subscription> subs_;
};

}  // namespace engine
