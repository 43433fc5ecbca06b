#pragma once
// The one current implementation of an SDK interface for the process: the desktop version until
// a backend or a test installs another.
#include <memory>

namespace sdk {

template <class Interface, class Desktop> class CurrentSdk {
 public:
  static Interface& Get() {
    if (!impl_) Set(nullptr);
    return *impl_;
  }
  // Installs impl as current; null puts a fresh desktop version back.
  static void Set(std::unique_ptr<Interface> impl) {
    impl_ = impl ? std::move(impl) : std::make_unique<Desktop>();
    desktop_ = dynamic_cast<Desktop*>(impl_.get());
  }
  // The current implementation when it is the desktop version (made on first use), else null.
  // Asked every frame by the desktop versions' own views, so the answer is kept from Set.
  static Desktop* GetDesktop() {
    Get();
    return desktop_;
  }

 private:
  static inline std::unique_ptr<Interface> impl_;
  static inline Desktop* desktop_ = nullptr;
};

}  // namespace sdk
