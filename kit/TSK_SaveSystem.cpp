#include "kit/TSK_SaveSystem.h"

#include <openssl/evp.h>

#include <memory>

#include "kit/SaveData.h"
#include "kit/SharedUtils.h"
#include "platform/engine/Application.h"
#include "platform/engine/Check.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Files.h"
#include "platform/engine/Trace.h"

namespace PelkoInteractive::Tessaly {

using Shared::SharedUtils;

namespace {

constexpr int kIndent = 4;

void RequireRecord() {
  engine::Require(SaveData::Instance != nullptr,
                  "SaveData::Instance is empty: GameManager::InitializeGame installs the record before it is "
                  "loaded or saved");
}

std::string Pretty(const SaveData& record) {
  Json j = record;
  return j.dump(kIndent);
}

// The file's text: the record, then a final line break (outside the digest input).
std::string FileText(const SaveData& record) { return Pretty(record) + "\n"; }

// Reads the file over a copy of the live record; false when it is unreadable, not JSON, or holds
// a member of the wrong type (the live record is untouched then).
bool ReadInto(const std::string& path, SaveData& record, std::string& fault) {
  const std::optional<std::string> text = engine::Files::ReadText(path);
  if (!text) {
    fault = "cannot be read";
    return false;
  }
  try {
    from_json(Json::parse(*text), record);
    return true;
  } catch (const std::exception& e) {
    fault = e.what();
    return false;
  }
}

}  // namespace

std::string TSK_SaveSystem::GetSavePath() {
  return (engine::Application::persistentDataPath() / "SavedGame.json").string();
}

std::string TSK_SaveSystem::SaveObjectJSON() {
  RequireRecord();
  return Pretty(SaveData::Instance->SaveObjectCreator());
}

std::string TSK_SaveSystem::HashGenerator(std::string_view saveContent) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  engine::Require(EVP_Digest(saveContent.data(), saveContent.size(), digest, &length, EVP_sha256(), nullptr) == 1,
                  "SHA-256 digest failed in the crypto library");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  return hex;
}

bool TSK_SaveSystem::SaveProgress() {
  RequireRecord();
  SaveData& live = *SaveData::Instance;
  // The digest goes into a copy first, so that a failed write leaves the live record as it was.
  SaveData stored = live;
  stored.hashOfSaveData = HashGenerator(SaveObjectJSON());
  const std::string path = GetSavePath();
  std::string error;
  const bool ok = engine::Files::WriteAtomic(path, FileText(stored), &error);
  engine::Trace::Emit("save", {{"path", path}, {"ok", ok}});
  if (!ok) {
    SharedUtils::ShowError_TSK("Game progress could not be saved at: " + path + " (" + error + ")");
    return false;
  }
  live.hashOfSaveData = std::move(stored.hashOfSaveData);
  return true;
}

void TSK_SaveSystem::LoadProgress() {
  RequireRecord();
  const std::string path = GetSavePath();
  if (!engine::Files::Exists(path)) {
    SaveProgress();
    engine::Trace::Emit("load", {{"path", path}, {"created", true}, {"reset", false}});
    SharedUtils::ShowMessage_TSK("Game save file successfully created at: " + path);
    return;
  }
  SaveData loaded = *SaveData::Instance;
  std::string fault;
  bool intact = ReadInto(path, loaded, fault);
  if (intact) {
    *SaveData::Instance = std::move(loaded);
    intact = HashGenerator(SaveObjectJSON()) == SaveData::Instance->hashOfSaveData;
  }
  if (!intact) {
    if (!fault.empty()) SharedUtils::ShowWarning_TSK("Save file " + path + " is not a valid record: " + fault);
    SaveData::Instance = std::make_unique<SaveData>();
    DeleteProgress();
    SaveProgress();
    engine::Debug::LogWarning("Save file modification detected, Resetting your progress !");
  }
  engine::Trace::Emit("load", {{"path", path}, {"created", false}, {"reset", !intact}});
  SharedUtils::ShowMessage_TSK("Game save file successfully loaded from: " + path);
}

void TSK_SaveSystem::DeleteProgress() {
  const std::string path = GetSavePath();
  if (engine::Files::Exists(path)) engine::Files::Delete(path);
}

}  // namespace PelkoInteractive::Tessaly
