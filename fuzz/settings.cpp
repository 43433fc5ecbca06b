// The kit settings file's text: any bytes give a usable record (the defaults when they are not
// one), whose time scales stay in range and whose JSON form reads back the same.
#include "FuzzSupport.h"
#include "common/TSKSettings.h"

using namespace PelkoInteractive::Tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TSKSettings s = TSKSettings::FromText(fuzz::Bytes(data, size), "fuzz input");
  fuzz::Require(s.DefaultTimeScale > 0 && s.DefaultTimeScale <= 100);
  fuzz::Require(s.PauseTimeScale >= 0 && s.PauseTimeScale <= 1);
  fuzz::Require(TSKSettings::FromJson(s.ToJson()).ToJson() == s.ToJson());
  return 0;
}
