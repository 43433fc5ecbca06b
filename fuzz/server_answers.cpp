// The product server's answers (project record, ad placements, mediation keys): any text is read
// or refused with an exception the fetching routine catches, never a crash or a hang.
#include <exception>

#include "FuzzSupport.h"
#include "kit/TSK_Initializer.h"

using namespace PelkoInteractive;
using namespace PelkoInteractive::Tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer = fuzz::Bytes(data, size);
  try {
    TSK_Initializer::ParseProjectRecord(answer);
  } catch (const std::exception&) {
  }
  try {
    for (const AdPlacements& p : TSK_Initializer::ParsePlacements(answer))
      fuzz::Require(IsDefined(p.PlacementName) && IsDefined(p.PlacementType));
  } catch (const std::exception&) {
  }
  try {
    TSK_Initializer::ParseMediationKeys(answer);
  } catch (const std::exception&) {
  }
  return 0;
}
