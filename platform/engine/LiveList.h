#pragma once
// The switched-on members of one engine type (isActiveAndEnabled), in creation order. Kept from
// Component::EngineLive, so it changes when a member is switched on or off, and a per-frame pass
// over it never meets a pooled or hidden object.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T> class LiveList {
 public:
  LiveList() { items_.reserve(64); }

  void Set(T& item, bool live) {
    const auto at = std::lower_bound(items_.begin(), items_.end(), &item,
                                     [](const T* a, const T* b) { return a->creationOrder() < b->creationOrder(); });
    const bool present = at != items_.end() && *at == &item;
    if (live && !present)
      items_.insert(at, &item);
    else if (!live && present)
      items_.erase(at);
    else
      return;
    ++version_;
  }

  // Changes whenever a member joins or leaves.
  std::uint64_t version() const { return version_; }

  const std::vector<T*>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<T*> items_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
