/*
 * Names the banner sizes for trace lines and binds the process-wide mediation object to CurrentSdk
 * with TestAds as its desktop type; the accessors forward there.
 */
#include "platform/sdk/Mediation.h"

#include "platform/sdk/CurrentSdk.h"
#include "platform/sdk/TestAds.h"

namespace sdk {

const char* BannerSizeName(BannerSize size) {
  switch (size) {
    case BannerSize::Banner: return "BANNER";
    case BannerSize::Large: return "LARGE";
    case BannerSize::Rectangle: return "RECTANGLE";
    case BannerSize::Smart: return "SMART";
  }
  // Reached when the value matches none of the enumerators.
  return "SMART";
}

using Current = CurrentSdk<Mediation, TestAds>;

Mediation& MediationSdk() { return Current::Get(); }
void SetMediationSdk(std::unique_ptr<Mediation> impl) { Current::Set(std::move(impl)); }
TestAds* DesktopTestAds() { return Current::GetDesktop(); }

}  // namespace sdk
