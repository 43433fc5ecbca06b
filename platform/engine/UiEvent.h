#pragma once
// The listener list of a widget (a button's click, a slider's or toggle's value change).
// Listeners run in the order they were added. While the list is being called, a listener may
// remove all listeners (none of the rest runs) or add new ones (they run from the next call on).
// A listener tied to an engine object is skipped and dropped once that object is destroyed.
// Calling allocates nothing.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

template <class... Args> class UiEvent {
 public:
  void AddListener(std::function<void(Args...)> fn) { Add({std::move(fn), {}, false, false}); }
  // fn runs only while owner exists.
  void AddListener(const Object& owner, std::function<void(Args...)> fn) {
    Add({std::move(fn), owner.LifeToken(), true, false});
  }
  void RemoveAllListeners() {
    if (depth_ == 0) {
      listeners_.clear();
      return;
    }
    for (Listener& l : listeners_) l.removed = true;  // still running: dropped after the call
    pending_.clear();
  }
  int listenerCount() const {
    int n = static_cast<int>(pending_.size());
    for (const Listener& l : listeners_) n += !l.removed && !(l.watched && l.life.expired());
    return n;
  }

  void Invoke(Args... args) {
    struct Depth {
      UiEvent& e;
      explicit Depth(UiEvent& ev) : e(ev) { ++e.depth_; }
      ~Depth() {
        if (--e.depth_ == 0) e.Settle();
      }
    } depth(*this);
    // Nothing is added to or removed from listeners_ while it is being walked.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Listener& l = listeners_[i];
      if (l.removed || (l.watched && l.life.expired()) || !l.fn) continue;
      l.fn(args...);
    }
  }

 private:
  struct Listener {
    std::function<void(Args...)> fn;
    std::weak_ptr<int> life;
    bool watched;
    bool removed;
  };
  std::vector<Listener> listeners_;
  std::vector<Listener> pending_;  // added during a call
  int depth_ = 0;

  void Add(Listener l) {
    if (depth_ > 0)
      pending_.push_back(std::move(l));
    else
      listeners_.push_back(std::move(l));
  }
  void Settle() {
    std::erase_if(listeners_, [](const Listener& l) { return l.removed || (l.watched && l.life.expired()); });
    for (Listener& l : pending_) listeners_.push_back(std::move(l));
    pending_.clear();
  }
};

}  // namespace engine
