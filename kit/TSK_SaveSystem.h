#pragma once
// TSK_SaveSystem: loads, saves, deletes and checks "SavedGame.json" in the persistent data
// folder. The file holds the live progress record, pretty-printed, with a SHA-256 digest of the
// record's canonical copy (volumes and digest left out); a file that does not check out is
// treated as edited by hand and the progress is reset. Synchronous, main thread only; every
// write is atomic (the previous file stays whole if the write fails or the process dies).
#include <string>
#include <string_view>

namespace PelkoInteractive::Tessaly {

class TSK_SaveSystem {
 public:
  // <persistent data folder>/SavedGame.json
  static std::string GetSavePath();
  // Pretty-printed JSON of the live record's canonical copy: the digest input.
  static std::string SaveObjectJSON();
  // SHA-256 of the UTF-8 bytes of saveContent as 64 lower-case hex digits.
  static std::string HashGenerator(std::string_view saveContent);

  // Stores the live record with a fresh digest. On a failed write the old file and the live
  // record (its digest included) stay as they were, an error goes to the kit log, and false is
  // returned; the game goes on. Emits the trace line "save" either way.
  static bool SaveProgress();
  // Loads the file over the live record (creating it with the defaults when absent). A file that
  // fails the digest check, is not JSON or holds members of the wrong type resets the progress to
  // the defaults and is rewritten, with the warning
  // "Save file modification detected, Resetting your progress !". Emits the trace line "load"
  // with path, created and reset (bools).
  static void LoadProgress();
  // Deletes the file when it exists.
  static void DeleteProgress();
};

}  // namespace PelkoInteractive::Tessaly
