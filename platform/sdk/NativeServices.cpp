/*
 * Binds the process-wide native services to CurrentSdk with DesktopNativeServices as the desktop
 * type; the three functions forward to that holder.
 */
#include "platform/sdk/NativeServices.h"

#include "platform/sdk/CurrentSdk.h"
#include "platform/sdk/DesktopNativeServices.h"

namespace sdk {

using Current = CurrentSdk<NativeServices, DesktopNativeServices>;

NativeServices& Native() { return Current::Get(); }
void SetNative(std::unique_ptr<NativeServices> impl) { Current::Set(std::move(impl)); }
DesktopNativeServices* Desktop() { return Current::GetDesktop(); }

}  // namespace sdk
