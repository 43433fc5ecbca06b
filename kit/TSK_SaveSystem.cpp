/*
 * Saving turns the live record into canonical text, hashes it, and writes the full record with
 * that digest. Loading goes the other way: it parses the file, rebuilds the canonical text from
 * the parsed values and compares digests, so the file's own spacing plays no part. LoadProgress
 * sorts the result into missing, unreadable, valid or damaged, and for an unreadable file sets a
 * protected path that later SaveProgress calls obey. That path, the failure streak and the pending
 * notice live in one RunState, and a record must be installed in SaveData::Instance before a load
 * or save.
 */
#include "kit/TSK_SaveSystem.h"

#include <openssl/evp.h>

#include <ctime>
#include <memory>

#include "common/SharedUtils.h"
#include "kit/SaveData.h"
#include "platform/engine/Application.h"
#include "platform/engine/Check.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Trace.h"

namespace PelkoInteractive::Tessaly {

using Shared::SharedUtils;

namespace {

// The indent is part of the digest input as well as of the file's layout. Changing it changes the
// digest of every record, so saves already stored would fail the check in ReadSave and be reset.
constexpr int kIndent = 4;

// The run's saving state.
struct RunState {
  std::string protectedPath;  // a file that could not be read: never written over this run
  bool failing = false;       // the last save failed (a streak is reported once)
  std::optional<std::string> notice;
};
RunState& State() {
  static RunState state;
  return state;
}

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

// "SavedGame.reset-20261224-195908.json" beside the file, with "-2", "-3"... when taken.
std::filesystem::path CopyPath(const std::filesystem::path& file) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = file.stem().string() + ".reset-" + stamp;
  std::filesystem::path candidate = file.parent_path() / (base + file.extension().string());
  for (int n = 2; engine::Files::Exists(candidate); ++n)
    candidate = file.parent_path() / (base + "-" + std::to_string(n) + file.extension().string());
  return candidate;
}

// Leaves the file alone for the rest of the run and tells the player why.
void Protect(const std::string& path, const std::string& why) {
  State().protectedPath = path;
  State().notice = "Your saved progress could not be read, so this game will not be saved";
  engine::Debug::LogWarning("Save file " + path + " could not be read (" + why +
                            "): playing on the default progress; the file is left as it is and is not saved over");
}

void ReportSave(bool ok, const std::string& message) {
  RunState& s = State();
  if (ok) {
    s.failing = false;
    return;
  }
  if (s.failing) {
    SharedUtils::ShowError_TSK(message);
    return;
  }
  s.failing = true;
  engine::Debug::LogError(message);
  // A notice still waiting is kept, so the more exact one from Protect is not replaced by this
  // general text when the refused save is reported.
  if (!s.notice) s.notice = "Your progress could not be saved";
}

}  // namespace

std::string TSK_SaveSystem::GetSavePath() {
  return (engine::Application::persistentDataPath() / "SavedGame.json").string();
}

// Only the values passed to this constructor can make two records' digests differ. Changing the
// list can alter the text for records already on disk, whose stored digests would then no longer
// match.
std::string TSK_SaveSystem::CanonicalJSON(const SaveData& r) {
  return Pretty(SaveData(r.Level, r.SubLevel, r.Coins, r.PlayersData, r.PelkoAdsCounter, r.PelkoAdsConditionalCounter,
                         r.RateCounter, r.Vibrate));
}

// SaveProgress hashes this text while ReadSave hashes CanonicalJSON of what it parsed. The two
// must agree byte for byte, or a file just written would fail its own check.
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
    // Each byte gives two digits, the high four bits first: 0xAF becomes 'a' (10), then 'f' (15).
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  return hex;
}

bool TSK_SaveSystem::ReadSave(std::string_view bytes, SaveData& record, std::string* fault) {
  // Parsing fills a copy, so a fault halfway through leaves the caller's record whole.
  SaveData read = record;
  try {
    from_json(engine::ParseJson(bytes), read);
  } catch (const std::exception& e) {
    if (fault) *fault = e.what();
    return false;
  }
  if (HashGenerator(CanonicalJSON(read)) != read.hashOfSaveData) {
    if (fault) *fault = "the digest does not match the record";
    return false;
  }
  // The digest leaves the volumes out, so a match says nothing about their range; they are clamped
  // before the record is handed over.
  read.ClampVolumes();
  record = std::move(read);
  return true;
}

bool TSK_SaveSystem::SaveProgress() {
  RequireRecord();
  SaveData& live = *SaveData::Instance;
  live.ClampVolumes();
  const std::string path = GetSavePath();
  if (State().protectedPath == path) {
    engine::Trace::Emit("save", {{"path", path}, {"ok", false}});
    ReportSave(false, "Game progress not saved: the save file at " + path +
                          " could not be read at start and is not written over");
    return false;
  }
  // The digest goes into a copy first, so that a failed write leaves the live record as it was.
  SaveData stored = live;
  stored.hashOfSaveData = HashGenerator(SaveObjectJSON());
  std::string error;
  const bool ok = engine::Files::WriteAtomic(path, FileText(stored), &error);
  engine::Trace::Emit("save", {{"path", path}, {"ok", ok}});
  ReportSave(ok, "Game progress could not be saved at: " + path + " (" + error + ")");
  if (!ok) return false;
  // The live record takes the new digest only after WriteAtomic has reported success.
  live.hashOfSaveData = std::move(stored.hashOfSaveData);
  return true;
}

void TSK_SaveSystem::LoadProgress() {
  RequireRecord();
  const std::string path = GetSavePath();
  // Each load judges the file afresh. A path left over from an earlier load would also make the
  // SaveProgress calls below refuse to write.
  State().protectedPath.clear();
  const auto traceLoad = [&](bool created, bool reset, const std::string& kept) {
    engine::Trace::Emit("load", {{"path", path}, {"created", created}, {"reset", reset}, {"kept", kept}});
  };
  engine::Files::ReadResult file = engine::Files::Read(path, kMaxFileBytes);
  if (file.status == engine::Files::ReadResult::Status::Missing) {
    SaveProgress();
    traceLoad(true, false, "");
    SharedUtils::ShowMessage_TSK("Game save file successfully created at: " + path);
    return;
  }
  // Reached for a file that is there but gave no text, so there is nothing to copy or check.
  if (!file.ok()) {
    Protect(path, file.error);
    traceLoad(false, false, "");
    return;
  }
  std::string fault;
  if (ReadSave(file.text, *SaveData::Instance, &fault)) {
    traceLoad(false, false, "");
    SharedUtils::ShowMessage_TSK("Game save file successfully loaded from: " + path);
    return;
  }
  // Reset, but never before the old file is safe beside it. The new file replaces the old one in
  // one rename, so there is no moment without a file.
  const std::filesystem::path copy = CopyPath(path);
  std::string error;
  if (!engine::Files::WriteAtomic(copy, file.text, &error)) {
    Protect(path, "it is damaged (" + fault + ") and no copy of it could be kept: " + error);
    traceLoad(false, false, "");
    return;
  }
  SharedUtils::ShowWarning_TSK("Save file " + path + " is not a valid record: " + fault);
  // The assignment destroys the old record, so a reference to it taken before the load must not be
  // used afterwards.
  SaveData::Instance = std::make_unique<SaveData>();
  SaveProgress();
  engine::Debug::LogWarning("Save file modification detected, Resetting your progress !");
  engine::Debug::Log("The previous save file is kept at " + copy.string());
  traceLoad(false, true, copy.string());
  SharedUtils::ShowMessage_TSK("Game save file successfully loaded from: " + path);
}

// The live record and the run state stay as they are, so a later SaveProgress can create the file
// again.
void TSK_SaveSystem::DeleteProgress() {
  const std::string path = GetSavePath();
  if (engine::Files::Exists(path)) engine::Files::Delete(path);
}

std::optional<std::string> TSK_SaveSystem::TakeNotice() {
  std::optional<std::string> n = std::move(State().notice);
  // Moving out of an optional leaves it holding a moved-from value, so without the reset the next
  // call would return a notice again.
  State().notice.reset();
  return n;
}

void TSK_SaveSystem::ResetRunState() { State() = RunState{}; }

}  // namespace PelkoInteractive::Tessaly
