/*
 * Keeps the set triggers as a list of names without duplicates, searched linearly.
 */
#include "platform/engine/Animator.h"

#include <algorithm>

namespace engine {

void Animator::SetTrigger(std::string_view name) {
  std::string n(name);
  if (!IsTriggerSet(n)) set_.push_back(n);
  // Raised after the name is stored, so handlers already see it set.
  triggered.Invoke(n);
}

void Animator::ResetTrigger(std::string_view name) {
  std::erase_if(set_, [name](const std::string& s) { return s == name; });
}

bool Animator::IsTriggerSet(std::string_view name) const {
  return std::find(set_.begin(), set_.end(), name) != set_.end();
}

}  // namespace engine
