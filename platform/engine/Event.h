#pragma once
// Multicast event: subscribers are called in subscription order; a duplicate subscription is kept
// and called twice; Remove takes away one subscription of an (object, method) pair, the most
// recent one. Invoke calls the list as it stood when Invoke began: a subscriber may remove itself
// or others (they are still called in this round) or add new ones (called from the next round
// on). A subscriber that is an engine Object and has been destroyed is skipped and dropped.
// Invoke allocates nothing; Add allocates the subscription.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

template <class... Args> class Event {
 public:
  template <class T> void Add(T* object, void (T::*method)(Args...)) {
    auto s = NewSubscription(object, KeyOf(method));
    s->fn = [object, method](Args... args) { (object->*method)(args...); };
    if constexpr (std::is_base_of_v<Object, T>) {
      s->life = static_cast<const Object*>(object)->LifeToken();
      s->watched = true;
    }
    subs_.push_back(std::move(s));
  }

  // A free function or lambda, removable by the same key.
  void Add(const void* key, std::function<void(Args...)> fn) {
    auto s = NewSubscription(key, MethodKey{});
    s->fn = std::move(fn);
    subs_.push_back(std::move(s));
  }

  template <class T> void Remove(T* object, void (T::*method)(Args...)) { RemoveKey(object, KeyOf(method)); }
  void Remove(const void* key) { RemoveKey(key, MethodKey{}); }

  void Invoke(Args... args) {
    const std::uint64_t round = ++round_;
    const std::size_t n = subs_.size();
    ++invoking_;
    // Subscriptions live behind stable pointers, so the list may grow while a subscriber runs.
    for (std::size_t i = 0; i < n; ++i) {
      Subscription& s = *subs_[i];
      if (s.added >= round || s.removed < round) continue;
      if (s.watched && s.life.expired()) {
        s.removed = std::min(s.removed, round);
        continue;
      }
      s.fn(args...);
    }
    if (--invoking_ == 0) Compact();
  }

  // Subscriptions of this (object, method) pair still in force.
  template <class T> int Count(const T* object, void (T::*method)(Args...)) const {
    const MethodKey key = KeyOf(method);
    int n = 0;
    for (const auto& s : subs_) n += s->removed == kNever && s->object == object && s->key == key;
    return n;
  }
  int Count() const {
    int n = 0;
    for (const auto& s : subs_) n += s->removed == kNever;
    return n;
  }
  void Clear() {
    for (auto& s : subs_) s->removed = std::min(s->removed, round_);
    if (invoking_ == 0) Compact();
  }

 private:
  using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
  static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
  struct Subscription {
    const void* object = nullptr;
    MethodKey key{};
    std::function<void(Args...)> fn;
    std::weak_ptr<int> life;
    bool watched = false;
    std::uint64_t added = 0;         // the round it was added in: called from the next round on
    std::uint64_t removed = kNever;  // still called by rounds that began before its removal
  };

  template <class M> static MethodKey KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey), "member pointer larger than expected");
    MethodKey k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }

  std::unique_ptr<Subscription> NewSubscription(const void* object, const MethodKey& key) {
    auto s = std::make_unique<Subscription>();
    s->object = object;
    s->key = key;
    s->added = round_;
    return s;
  }

  void RemoveKey(const void* object, const MethodKey& key) {
    for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
      Subscription& s = **it;
      if (s.removed == kNever && s.object == object && s.key == key) {
        s.removed = round_;
        if (invoking_ == 0) Compact();
        return;
      }
    }
  }

  void Compact() {
    std::erase_if(subs_, [](const std::unique_ptr<Subscription>& s) {
      return s->removed != kNever || (s->watched && s->life.expired());
    });
  }

  std::vector<std::unique_ptr<Subscription>> subs_;
  std::uint64_t round_ = 0;
  int invoking_ = 0;
};

}  // namespace engine
