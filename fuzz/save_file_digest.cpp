// The save loader past its digest: every input that parses as a record gets the digest of what it
// reads as, so the fuzzer explores the members themselves. Such a file must load, and the record
// it loads must save and load again unchanged (what the game writes, it can read).
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "kit/SaveData.h"
#include "kit/TSK_SaveSystem.h"
#include "platform/engine/JsonText.h"

using namespace PelkoInteractive;
using namespace PelkoInteractive::Tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Json j;
  SaveData probe;
  try {
    j = engine::ParseJson(fuzz::Bytes(data, size));
    from_json(j, probe);
  } catch (const std::exception&) {
    return 0;
  }
  j["hashOfSaveData"] = TSK_SaveSystem::HashGenerator(TSK_SaveSystem::CanonicalJSON(probe));
  SaveData loaded;
  fuzz::Require(TSK_SaveSystem::ReadSave(j.dump(4), loaded));
  SaveData again;
  fuzz::Require(TSK_SaveSystem::ReadSave(Json(loaded).dump(4), again));
  fuzz::Require(again == loaded);
  return 0;
}
