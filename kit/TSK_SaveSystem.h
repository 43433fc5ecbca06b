#pragma once
// TSK_SaveSystem: loads, saves, deletes and checks "SavedGame.json" in the persistent data
// folder. The file holds the live progress record, pretty-printed, with a SHA-256 digest of the
// record's canonical copy (volumes and digest left out); a file that does not check out is
// treated as edited by hand and the progress is reset. Synchronous, main thread only; every
// write is atomic (the previous file stays whole if the write fails or the process dies).
//
// Nothing is ever lost: a file that exists but cannot be read is left alone for the whole run
// (the run plays on the defaults and does not save over it), and a file that is reset is first
// kept beside it as "SavedGame.reset-<UTC time>.json".
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace PelkoInteractive::Tessaly {

class SaveData;

class TSK_SaveSystem {
 public:
  // A save file is a few hundred bytes; anything past this is not one of ours and is refused
  // like an unreadable file (left alone, never reset).
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  // <persistent data folder>/SavedGame.json
  static std::string GetSavePath();
  // Pretty-printed JSON of the live record's canonical copy: the digest input.
  static std::string SaveObjectJSON();
  // The same for any record (what SaveObjectJSON gives when record is the live one).
  static std::string CanonicalJSON(const SaveData& record);
  // SHA-256 of the UTF-8 bytes of saveContent as 64 lower-case hex digits.
  static std::string HashGenerator(std::string_view saveContent);

  // Stores the live record with a fresh digest, volumes clamped to their range first. On a
  // failed write the old file and the live record (its digest included) stay as they were and
  // false is returned; the game goes on. The first failure of a streak is logged as an error
  // whatever the kit's log switch says and becomes a notice for the player (TakeNotice); later
  // ones of the same streak go to the kit log only. Emits the trace line "save" either way. When
  // writes go to the writer thread (DurableWriter) the outcome comes later: true is returned for
  // a queued write, and the line "save" and a failure's report come once it has ended.
  static bool SaveProgress();
  // Loads the file over the live record (creating it with the defaults when absent). A file that
  // fails the digest check, is not JSON or holds members of the wrong type is copied beside
  // itself, then the progress is reset to the defaults and the file rewritten, with the warning
  // "Save file modification detected, Resetting your progress !". A file that cannot be read
  // (or is too large, or whose copy cannot be made) is left as it is: the run plays on the
  // defaults, says so in a warning and a notice, and SaveProgress refuses to overwrite it.
  // Emits the trace line "load" with path, created, reset and kept (the copy's path, or "").
  static void LoadProgress();
  // Deletes the file when it exists, once the writes still queued have ended.
  static void DeleteProgress();

  // Reads a save file's bytes over record. True when the text is a save record whose digest
  // checks out; false (record untouched) with *fault saying why otherwise. Volumes are clamped.
  static bool ReadSave(std::string_view bytes, SaveData& record, std::string* fault = nullptr);

  // The notice the player should see about saving, once: taken by the on-screen notice.
  static std::optional<std::string> TakeNotice();
  // Forgets the run's saving state (tests, and a fresh start).
  static void ResetRunState();
};

}  // namespace PelkoInteractive::Tessaly
