// A --replay file's text: read in full or refused with a ScriptError, and the message never
// echoes more than a short piece of the input.
#include "platform/engine/Recording.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool verbs = (engine::Script::RegisterBuiltInVerbs(), true);
  (void)verbs;
  try {
    engine::Recording::ParseReplay(fuzz::Bytes(data, size), "fuzz.rec");
  } catch (const engine::Recording::RecordingError& e) {
    fuzz::Require(std::string_view(e.what()).size() < 1000);
  }
  return 0;
}
