// A --script file's text: parsed in full or refused with a ScriptError, and the message never
// echoes more than a short piece of the input.
#include "platform/engine/Script.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool verbs = (engine::Script::RegisterBuiltInVerbs(), true);
  (void)verbs;
  try {
    engine::ScriptPlayer::Parse(fuzz::Bytes(data, size), "fuzz.txt");
  } catch (const engine::ScriptError& e) {
    fuzz::Require(std::string_view(e.what()).size() < 1000);
  }
  return 0;
}
