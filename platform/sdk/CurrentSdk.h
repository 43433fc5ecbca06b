#pragma once
// The one current implementation of an SDK interface for the process: the desktop version until
// a backend or a test installs another.
#include <memory>

namespace sdk {

template <class Interface, class Desktop> class CurrentSdk {
 public:
  static Interface& Get() {
    if (!impl_) impl_ = std::make_unique<Desktop>();
    return *impl_;
  }
  // Installs impl as current; null puts a fresh desktop version back.
  static void Set(std::unique_ptr<Interface> impl) { impl_ = impl ? std::move(impl) : std::make_unique<Desktop>(); }
  // The current implementation when it is the desktop version (made on first use), else null.
  static Desktop* GetDesktop() { return dynamic_cast<Desktop*>(&Get()); }

 private:
  static inline std::unique_ptr<Interface> impl_;
};

}  // namespace sdk
