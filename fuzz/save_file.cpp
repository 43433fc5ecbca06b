// The save file's bytes as they come from disk: any text is either a record that passes its
// digest or refused, never a crash, a hang or undefined behaviour.
#include "FuzzSupport.h"
#include "kit/SaveData.h"
#include "kit/TSK_SaveSystem.h"

using namespace PelkoInteractive::Tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SaveData record;
  const SaveData before = record;
  if (!TSK_SaveSystem::ReadSave(fuzz::Bytes(data, size), record)) fuzz::Require(record == before);
  return 0;
}
