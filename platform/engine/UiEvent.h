#pragma once
// The listener list of a widget (a button's click, a slider's or toggle's value change).
// Listeners run in the order they were added; the list is copied before the calls, so a
// listener may remove all listeners or add new ones. A listener tied to an engine object is
// skipped and dropped once that object is destroyed.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

template <class... Args>
class UiEvent {
 public:
  void AddListener(std::function<void(Args...)> fn) { listeners_.push_back({std::move(fn), {}, false}); }
  // fn runs only while owner exists.
  void AddListener(const Object& owner, std::function<void(Args...)> fn) {
    listeners_.push_back({std::move(fn), owner.LifeToken(), true});
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) {
    if (listeners_.empty()) return;
    std::vector<Listener> snapshot = listeners_;
    for (auto& l : snapshot) {
      if (l.watched && l.life.expired()) continue;
      if (l.fn) l.fn(args...);
    }
    std::erase_if(listeners_, [](const Listener& l) { return l.watched && l.life.expired(); });
  }

 private:
  struct Listener {
    std::function<void(Args...)> fn;
    std::weak_ptr<int> life;
    bool watched;
  };
  std::vector<Listener> listeners_;
};

}  // namespace engine
