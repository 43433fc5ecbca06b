#pragma once
// A small animator: named triggers that content sets and resets, and an event raised on every
// SetTrigger so content (or a window's animation code) can react. There is no state graph: a
// trigger stays set until ResetTrigger.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace engine {

class Animator : public Component {
 public:
  float speed = 1;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // Raised by SetTrigger with the trigger's name (also when it was already set).
  Event<const std::string&> triggered;

 private:
  std::vector<std::string> set_;
};

}  // namespace engine
