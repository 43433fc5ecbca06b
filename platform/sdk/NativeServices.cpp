#include "platform/sdk/NativeServices.h"

#include "platform/sdk/DesktopNativeServices.h"

namespace sdk {

namespace {
std::unique_ptr<NativeServices>& Current() {
  static std::unique_ptr<NativeServices> current;
  return current;
}
}  // namespace

NativeServices& Native() {
  auto& c = Current();
  if (!c) c = std::make_unique<DesktopNativeServices>();
  return *c;
}

void SetNative(std::unique_ptr<NativeServices> impl) {
  Current() = impl ? std::move(impl) : std::make_unique<DesktopNativeServices>();
}

}  // namespace sdk
