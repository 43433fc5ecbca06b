// The mediation settings file's text: read as a record or refused with an exception (the loader
// then falls back to the defaults), never a crash.
#include <exception>

#include "FuzzSupport.h"
#include "monetisation/VTSettings.h"
#include "platform/engine/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    PelkoInteractive::Vantle::VTSettings::FromJson(engine::ParseJson(fuzz::Bytes(data, size)));
  } catch (const std::exception&) {
  }
  return 0;
}
