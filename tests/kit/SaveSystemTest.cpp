// The progress file: round trip, the digest check and its reset, damaged files and failed writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "common/SharedUtils.h"
#include "kit/SaveData.h"
#include "kit/TSK_SaveSystem.h"
#include "platform/engine/Check.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Trace.h"

using namespace PelkoInteractive;
using namespace PelkoInteractive::Tessaly;
using PelkoInteractive::Shared::SharedUtils;

namespace {

// Every reset logs this text exactly once, so tests search for it to tell a reset from a plain
// load, and count warnings to prove that a second load of the rewritten file does not reset again.
constexpr const char* kResetWarning = "Save file modification detected, Resetting your progress !";

// Collects the "save" trace lines that each write attempt produces, successful or not. Member
// order matters: saves is declared before listener, so the vector exists before the callback can
// append to it, and the destructor removes the callback before the vector is destroyed.
class SaveSystem : public kittest::KitTest {
 protected:
  std::filesystem::path file = persistent / "SavedGame.json";
  std::vector<Json> saves;  // trace lines of kind "save"
  int listener = engine::Trace::AddListener([this](const Json& line) {
    // value() with a default lets trace lines that carry no "kind" member pass by without
    // throwing.
    if (line.value("kind", "") == "save") saves.push_back(line);
  });
  ~SaveSystem() override { engine::Trace::RemoveListener(listener); }

  // A fresh run: a default record installed, then loaded, as the game manager does it.
  void StartRun() {
    // The default record has to be in place first, because saving throws SetupError without a live
    // one and a first start saves. Replacing the instance also drops all changes held in memory,
    // so what Live() shows afterwards came from the file or from the defaults.
    SaveData::Instance = std::make_unique<SaveData>();
    TSK_SaveSystem::LoadProgress();
  }
  SaveData& Live() { return *SaveData::Instance; }

  // Saves a record with some progress and returns the file's JSON.
  Json SaveProgressed() {
    // Starts from a loaded default record, which writes the file once; the save below then writes
    // it a second time. Tests that count trace lines clear saves after calling this.
    StartRun();
    Live().Level = 4;
    Live().SubLevel = 2;
    Live().Coins = 130;
    Live().RateCounter = 10;
    Live().Vibrate = false;
    Live().PlayersData = {PlayerData(true), PlayerData(false), PlayerData(true)};
    Live().PelkoAdsCounter = 1;
    Live().PelkoAdsConditionalCounter = 6;
    // This is the lower end of the accepted volume range, so it survives a load unclamped.
    // SFXVolume stays at its default of 1.
    Live().MusicVolume = -80.0f;
    // An ASSERT cannot be used here, since it returns without a value and this function returns
    // the JSON.
    EXPECT_TRUE(TSK_SaveSystem::SaveProgress());
    return Json::parse(kittest::ReadFile(file));
  }
  void WriteJson(const Json& j) { kittest::WriteFile(file, j.dump(4)); }

  // Compares the live record with a newly built one. A failed ASSERT leaves only this helper, not
  // the calling test.
  void ExpectDefaults() {
    ASSERT_TRUE(SaveData::Instance);
    SaveData expected;
    // After a reset the record carries the digest of the rewritten file, while a new SaveData has
    // an empty one. Copying it over leaves only the game's own fields to differ.
    expected.hashOfSaveData = Live().hashOfSaveData;
    EXPECT_EQ(Live(), expected);
  }
};

// regex_match has to cover the whole text, so exactly 64 characters are required: 32 bytes of
// SHA-256 at two hex digits each. Upper-case letters fail.
bool IsLowerHexDigest(const std::string& s) { return std::regex_match(s, std::regex("[0-9a-f]{64}")); }

// Fixed digests tie the function to plain SHA-256 in lower case. A change of algorithm or letter
// case would make existing save files fail their check and reset.
TEST(SaveDigest, IsTheLowerCaseHexSha256OfTheText) {
  EXPECT_EQ(TSK_SaveSystem::HashGenerator("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(TSK_SaveSystem::HashGenerator(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(SaveSystem, CreatesTheDefaultFileOnFirstStartAndPassesItsOwnCheck) {
  // The success messages go through the kit's log switch, so it must be on before the run starts
  // for the texts below to appear.
  SharedUtils::EnableLogs = true;
  engine::LogCapture log;
  StartRun();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(log.Contains("Tessaly: Game save file successfully created at: " + file.string()));
  const Json j = Json::parse(kittest::ReadFile(file));
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  // The expected order is not alphabetical, so the JSON type has to keep insertion order. Order
  // matters beyond looks: the digest is taken over dumped text, and the same members in another
  // order would give another digest.
  EXPECT_EQ(keys, (std::vector<std::string>{"MusicVolume", "SFXVolume", "Level", "SubLevel", "Coins", "RateCounter",
                                            "Vibrate", "PlayersData", "PelkoAdsCounter", "PelkoAdsConditionalCounter",
                                            "hashOfSaveData"}));
  EXPECT_TRUE(IsLowerHexDigest(j["hashOfSaveData"].get<std::string>()));
  EXPECT_TRUE(j["MusicVolume"].is_number_float());
  // The line break and four spaces come from dump(4), the same indentation that is used for the
  // text under the digest.
  EXPECT_NE(kittest::ReadFile(file).find("\n    \"Level\": 1,"), std::string::npos) << "pretty-printed";
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["path"], file.string());
  EXPECT_EQ(saves[0]["ok"], true);

  // The second start finds the file made by the first. The capture still holds the lines of both
  // runs, so the missing warning covers the creation as well as the load.
  StartRun();
  EXPECT_FALSE(log.Contains(kResetWarning));
  EXPECT_TRUE(log.Contains("Tessaly: Game save file successfully loaded from: " + file.string()));
  EXPECT_EQ(saves.size(), 1u) << "a passing load writes nothing";
}

TEST_F(SaveSystem, RoundTripsEveryField) {
  SaveProgressed();
  // This must be a copy: StartRun replaces the instance, and a reference to the old record would
  // dangle.
  const SaveData saved = Live();
  StartRun();
  EXPECT_EQ(Live(), saved);
  EXPECT_TRUE(IsLowerHexDigest(Live().hashOfSaveData));
}

TEST_F(SaveSystem, DigestCoversTheCanonicalCopyOnly) {
  const Json j = SaveProgressed();
  // The arguments end with the two ads counters, then the rate counter and the vibrate flag: 1, 6,
  // 10, false. Volumes and digest are not passed and keep their defaults, which is what makes this
  // the canonical copy.
  SaveData canonical(4, 2, 130, {PlayerData(true), PlayerData(false), PlayerData(true)}, 1, 6, 10, false);
  Json cj = canonical;
  // The live record holds -80 here, yet the canonical copy holds 1.0. The digest is therefore the
  // same for any volume, and players can change volumes in the file without a reset.
  EXPECT_EQ(cj["MusicVolume"], 1.0);
  EXPECT_EQ(j["hashOfSaveData"], TSK_SaveSystem::HashGenerator(cj.dump(4)));
  // SaveObjectJSON gives the canonical text that is hashed, not the text of the file, which has
  // the real volumes and the digest.
  EXPECT_EQ(TSK_SaveSystem::SaveObjectJSON(), cj.dump(4));
}

TEST_F(SaveSystem, ResetsEverythingWhenCoinsAreRaisedByHand) {
  Json j = SaveProgressed();
  // Only the amount changes, from 130 to 99999, and the digest member stays as saved. The digest
  // recomputed on load then no longer matches the stored one.
  j["Coins"] = 99999;
  WriteJson(j);
  // SaveProgressed has already caused two writes, the default file and the progressed one. Without
  // clearing, the count below would be 3 instead of the single write of the reset.
  saves.clear();
  engine::LogCapture log;
  StartRun();
  ExpectDefaults();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(kResetWarning)) << "logged whatever the kit's log switch says";
  const Json rewritten = Json::parse(kittest::ReadFile(file));
  EXPECT_EQ(rewritten["Coins"], 0);
  EXPECT_EQ(rewritten["Level"], 1);
  // The reset stores the new digest both in the file and in the record, so the two agree and the
  // next start passes.
  EXPECT_EQ(rewritten["hashOfSaveData"], Live().hashOfSaveData);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["ok"], true);
  StartRun();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "the rewritten file checks out";
}

TEST_F(SaveSystem, KeepsHandEditedVolumesWithoutAReset) {
  Json j = SaveProgressed();
  j["MusicVolume"] = 0.0;
  // Written as the integer -80 on purpose: a volume without a fraction has to load as a float
  // instead of counting as a damaged member.
  j["SFXVolume"] = -80;
  WriteJson(j);
  engine::LogCapture log;
  StartRun();
  EXPECT_FALSE(log.Contains(kResetWarning));
  EXPECT_EQ(Live().MusicVolume, 0.0f);
  EXPECT_EQ(Live().SFXVolume, -80.0f);
  EXPECT_EQ(Live().Coins, 130);
}

// The stored digest is compared character by character, with no trimming, no folding of case and
// no special treatment of an empty one.
TEST_F(SaveSystem, TreatsAnyChangedDigestAsAModification) {
  const Json original = SaveProgressed();
  const std::string digest = original["hashOfSaveData"];
  std::string upper = digest;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string oneOff = digest;
  // Swaps in a character that is sure to differ: '0' becomes '1', and anything else becomes '0'.
  oneOff[10] = oneOff[10] == '0' ? '1' : '0';
  for (const std::string& changed : {upper, oneOff, std::string(), digest + " "}) {
    // Each round starts again from the original JSON, because the reset in the round before has
    // replaced the file with defaults.
    Json j = original;
    j["hashOfSaveData"] = changed;
    WriteJson(j);
    engine::LogCapture log;
    StartRun();
    EXPECT_TRUE(log.Contains(kResetWarning)) << changed;
    EXPECT_EQ(Live().Coins, 0) << changed;
  }
}

TEST_F(SaveSystem, FillsMissingMembersWithDefaultsBeforeTheCheck) {
  // A file saved with default Level and SubLevel still checks out without those members; one
  // saved with other values does not.
  StartRun();
  // Coins is the only member moved off its default. Level, for example, is saved as 1, and a
  // missing Level is filled with 1 again, so the canonical text and its digest do not change.
  Live().Coins = 40;
  ASSERT_TRUE(TSK_SaveSystem::SaveProgress());
  struct Case {
    const char* dropped;
    bool passes;
  };
  const Json saved = Json::parse(kittest::ReadFile(file));
  // MusicVolume may be dropped because volumes are outside the digest. A dropped Coins is filled
  // with 0 instead of 40 and changes the digest. A dropped digest is filled with an empty text,
  // which cannot equal 64 hex digits.
  for (const Case& c : std::vector<Case>{
           {"Level", true}, {"SubLevel", true}, {"MusicVolume", true}, {"Coins", false}, {"hashOfSaveData", false}}) {
    Json j = saved;
    j.erase(c.dropped);
    WriteJson(j);
    engine::LogCapture log;
    StartRun();
    EXPECT_EQ(!log.Contains(kResetWarning), c.passes) << c.dropped;
    EXPECT_EQ(Live().Coins, c.passes ? 40 : 0) << c.dropped;
  }
}

TEST_F(SaveSystem, ResetsDamagedFilesInsteadOfFailing) {
  const Json good = SaveProgressed();
  const std::string goodText = kittest::ReadFile(file);
  // Builds a file with one wrong member. All others, the digest included, stay as saved, so the
  // named member alone causes the reset.
  auto with = [&](const char* key, Json value) {
    Json j = good;
    j[key] = std::move(value);
    return j.dump(4);
  };
  // Values are not converted between types: the text "130" and the number 0 for Vibrate mean the
  // same as the saved values, but still reset the file. A null volume is caught by its type alone,
  // since the digest ignores volumes. The 100000 nested brackets must end in a reset too, where
  // unlimited recursion could exhaust the stack.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"garbage", "\x01\x02 not json at all"},
      {"truncated", goodText.substr(0, goodText.size() / 2)},
      {"empty", ""},
      {"array", "[1, 2, 3]"},
      {"coins as text", with("Coins", "130")},
      {"coins as fraction", with("Coins", 1.5)},
      {"coins beyond 32 bits", with("Coins", 5000000000LL)},
      {"vibrate as number", with("Vibrate", 0)},
      {"players as object", with("PlayersData", Json::object())},
      {"player flag as text", with("PlayersData", Json::array({{{"isUnlocked", "yes"}}}))},
      {"volume as null", with("MusicVolume", nullptr)},
      {"digest as number", with("hashOfSaveData", 5)},
      {"nested 100k deep", std::string(100000, '[') + std::string(100000, ']')},
      {"a member nested 100k deep", "{\"PlayersData\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
  };
  for (const auto& [what, text] : cases) {
    kittest::WriteFile(file, text);
    // A new capture per case, kept over both starts, lets the count below show one warning for the
    // damaged file and none for its replacement.
    engine::LogCapture log;
    ASSERT_NO_THROW(StartRun()) << what;
    EXPECT_TRUE(log.Contains(kResetWarning)) << what;
    ExpectDefaults();
    StartRun();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << what << ": the rewritten file checks out";
  }
}

TEST_F(SaveSystem, KeepsTheOldFileAndTheRecordWhenAWriteFails) {
  SaveProgressed();
  const std::string before = kittest::ReadFile(file);
  // A copy, since Coins is changed below and the later StartRun replaces the instance.
  const SaveData record = Live();

  // Put the data folder under a regular file: every write fails, even as root.
  const std::filesystem::path blocker = scratch.path() / "blocker";
  kittest::WriteFile(blocker, "a file, not a folder");
  engine::Application::SetPersistentDataPath(blocker / "data");
  saves.clear();
  engine::LogCapture log;
  Live().Coins = 500;
  EXPECT_FALSE(TSK_SaveSystem::SaveProgress());
  // A failed save does not roll back play: the 500 coins stay in memory and a later save can still
  // write them.
  EXPECT_EQ(Live().Coins, 500);
  EXPECT_EQ(Live().hashOfSaveData, record.hashOfSaveData) << "the digest of the failed save is not kept";
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["ok"], false);

  // Back in the real folder, the last good file still loads with its record.
  engine::Application::SetPersistentDataPath(persistent);
  // Compares the bytes, so even a partly written or truncated file would show.
  EXPECT_EQ(kittest::ReadFile(file), before);
  StartRun();
  // Coins is back at 130, because the 500 existed only in the record that StartRun replaced.
  EXPECT_EQ(Live(), record);
}

TEST_F(SaveSystem, ReportsTheFirstFailureOfEachStreakWhateverTheLogSwitch) {
  StartRun();
  // The first start wrote its file without trouble, so no notice is waiting that could be mistaken
  // for the one expected below.
  ASSERT_FALSE(TSK_SaveSystem::TakeNotice());
  const std::filesystem::path blocker = scratch.path() / "blocker";
  kittest::WriteFile(blocker, "a file, not a folder");
  engine::LogCapture log;
  const std::string message = "Game progress could not be saved at: " + (blocker / "SavedGame.json").string();
  // Counts only lines that are at error level and name the path, each adding 1 as a bool. Other
  // lines in the capture do not affect the result.
  auto errorsNamingThePath = [&] {
    int n = 0;
    for (const auto& l : log.lines)
      n += l.level == engine::LogLevel::Error && l.text.find(message) != std::string::npos;
    return n;
  };

  engine::Application::SetPersistentDataPath(blocker);
  EXPECT_FALSE(TSK_SaveSystem::SaveProgress());
  EXPECT_FALSE(TSK_SaveSystem::SaveProgress());
  EXPECT_EQ(errorsNamingThePath(), 1) << "once per streak, with the kit's logs off";
  // Taking the notice also clears it. Two failed saves leave a single notice, so the second call
  // gives nothing.
  EXPECT_EQ(TSK_SaveSystem::TakeNotice(), "Your progress could not be saved");
  EXPECT_FALSE(TSK_SaveSystem::TakeNotice()) << "the player is told once";

  engine::Application::SetPersistentDataPath(persistent);
  // A successful write rearms the reporting. The next failure opens a new streak, logs a second
  // error and leaves a new notice.
  EXPECT_TRUE(TSK_SaveSystem::SaveProgress());
  engine::Application::SetPersistentDataPath(blocker);
  EXPECT_FALSE(TSK_SaveSystem::SaveProgress());
  EXPECT_EQ(errorsNamingThePath(), 2) << "a success ends the streak";
  EXPECT_TRUE(TSK_SaveSystem::TakeNotice());
}

TEST_F(SaveSystem, GoesOnWithDefaultsWhenTheFirstFileCannotBeWritten) {
  const std::filesystem::path blocker = scratch.path() / "blocker";
  kittest::WriteFile(blocker, "x");
  engine::Application::SetPersistentDataPath(blocker);
  // With no file present, the start tries to create one and fails. That must not stop the game, so
  // the defaults stay in use.
  ASSERT_NO_THROW(StartRun());
  ExpectDefaults();
  // The digest is stored in the record only after a successful write, so it is still empty here.
  EXPECT_EQ(Live().hashOfSaveData, "");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["ok"], false);
}

// The copies a reset keeps beside the file, by name.
std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> kept;
  // rfind with start position 0 can match only at the beginning of the name, which makes it a
  // prefix test.
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind("SavedGame.reset-", 0) == 0) kept.push_back(e.path());
  // directory_iterator gives entries in no fixed order, so sorting keeps the result repeatable.
  std::sort(kept.begin(), kept.end());
  return kept;
}

TEST_F(SaveSystem, KeepsTheOldFileBesideItBeforeEveryReset) {
  Json edited = SaveProgressed();
  edited["Coins"] = 99999;
  // One text is valid JSON with a wrong digest, the other breaks off in the middle. Both routes
  // into a reset have to keep a copy first.
  const std::vector<std::string> texts = {edited.dump(4), "{ \"Level\": 38, "};
  for (const std::string& text : texts) {
    kittest::WriteFile(file, text);
    StartRun();
    EXPECT_EQ(Live().Level, 1);
  }
  const std::vector<std::filesystem::path> kept = KeptCopies(persistent);
  ASSERT_EQ(kept.size(), 2u) << "two resets in the same second keep two copies";
  std::vector<std::string> keptTexts = {kittest::ReadFile(kept[0]), kittest::ReadFile(kept[1])};
  // Name order is not write order: with equal time stamps, a name with a number suffix sorts
  // before the plain one, because '-' comes before '.'. Both lists are sorted so that only the
  // contents are compared.
  std::sort(keptTexts.begin(), keptTexts.end());
  std::vector<std::string> expected = texts;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keptTexts, expected) << "each copy holds the old bytes exactly";
  // The name holds eight digits, six digits and, when that name is already taken, a further
  // number.
  EXPECT_TRUE(std::regex_match(kept[0].filename().string(), std::regex(R"(SavedGame\.reset-\d{8}-\d{6}(-\d+)?\.json)")))
      << kept[0];
}

TEST_F(SaveSystem, LeavesAFileThatCannotBeReadAloneAndPlaysOnTheDefaults) {
  // Each of these exists but cannot be read as a file of ours; none may be reset or overwritten.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<std::string()> state;  // what must not change
  };
  // Each case pairs a way to create the obstacle with a way to read what must survive. The folder
  // is judged by the file inside it; the large file is one byte over kMaxFileBytes and is judged
  // by its size.
  const std::vector<Case> cases = {
      {"a folder",
       [&] {
         std::filesystem::create_directories(file);
         kittest::WriteFile(file / "inside", "Level 38");
       },
       [&] { return kittest::ReadFile(file / "inside"); }},
      {"larger than a save file can be",
       [&] { kittest::WriteFile(file, std::string(TSK_SaveSystem::kMaxFileBytes + 1, ' ')); },
       [&] { return std::to_string(std::filesystem::file_size(file)); }},
  };
  for (const Case& c : cases) {
    // remove_all handles both kinds of leftover, a folder with contents and a single file.
    std::filesystem::remove_all(file);
    // State kept from the previous case would otherwise carry over, and the notice and the refused
    // save could not be put down to this case.
    TSK_SaveSystem::ResetRunState();
    c.make();
    const std::string before = c.state();
    saves.clear();
    engine::LogCapture log;
    ASSERT_NO_THROW(StartRun()) << c.what;
    ExpectDefaults();
    EXPECT_FALSE(log.Contains(kResetWarning)) << c.what;
    EXPECT_TRUE(log.Contains("Save file " + file.string() + " could not be read")) << c.what;
    EXPECT_TRUE(TSK_SaveSystem::TakeNotice()) << c.what << ": the player is told";
    Live().Coins = 7;
    // After an unreadable file the whole run is barred from saving, even with changed coins.
    // Otherwise the first save would destroy progress that may still be readable later.
    EXPECT_FALSE(TSK_SaveSystem::SaveProgress()) << c.what << ": nothing is written over it";
    EXPECT_EQ(c.state(), before) << c.what;
    EXPECT_TRUE(KeptCopies(persistent).empty()) << c.what;
  }
}

TEST_F(SaveSystem, ClampsVolumesSoEveryFileItWritesLoadsAgain) {
  const Json good = SaveProgressed();
  // The inputs are doubles because 1e39 does not fit in a float, whose largest value is about
  // 3.4e38. The expected results lie between -80 and 20.
  struct Case {
    double music, sfx;
    float musicLoaded, sfxLoaded;
  };
  for (const Case& c :
       std::vector<Case>{{1e39, -1e39, 20.0f, -80.0f}, {-500, 35, -80.0f, 20.0f}, {-12.5, 0, -12.5f, 0}}) {
    Json j = good;
    j["MusicVolume"] = c.music;
    j["SFXVolume"] = c.sfx;
    WriteJson(j);
    engine::LogCapture log;
    StartRun();
    EXPECT_EQ(Live().MusicVolume, c.musicLoaded) << c.music;
    EXPECT_EQ(Live().SFXVolume, c.sfxLoaded) << c.sfx;
    // Writes the clamped volumes back and loads them once more. An input of 35, for example, is
    // loaded as 20, saved as 20 and has to pass the next check.
    ASSERT_TRUE(TSK_SaveSystem::SaveProgress());
    StartRun();
    EXPECT_FALSE(log.Contains(kResetWarning)) << c.music;
    EXPECT_EQ(Live().Coins, 130) << c.music;
  }
  // Set in play to a value out of range, a volume is clamped before it is written.
  Live().SFXVolume = std::numeric_limits<float>::infinity();
  // JSON has no infinity, and the library would write null for it. A null volume counts as damage
  // on load, so without clamping this save would cost the player all progress at the next start.
  ASSERT_TRUE(TSK_SaveSystem::SaveProgress());
  EXPECT_EQ(Json::parse(kittest::ReadFile(file))["SFXVolume"], 20.0);
}

TEST_F(SaveSystem, WritesThroughASymbolicLinkToItsTarget) {
  const std::filesystem::path target = scratch.path() / "synced" / "progress.json";
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::create_symlink(target, file);  // a dangling link: the first start creates the target
  StartRun();
  Live().Coins = 55;
  ASSERT_TRUE(TSK_SaveSystem::SaveProgress());
  // is_symlink looks at the link and does not follow it. A save that simply renamed a new file
  // over this path would replace the link and leave the target out of date.
  EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the link stays a link";
  EXPECT_EQ(Json::parse(kittest::ReadFile(target))["Coins"], 55);
  StartRun();
  EXPECT_EQ(Live().Coins, 55);
}

TEST_F(SaveSystem, LeavesNoTemporaryFilesBehind) {
  SaveProgressed();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(TSK_SaveSystem::SaveProgress());
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(persistent)) names.push_back(e.path().filename().string());
  // The exact list also rules out reset copies, since nothing in this test causes a reset.
  EXPECT_EQ(names, std::vector<std::string>{"SavedGame.json"});
}

TEST_F(SaveSystem, DeletesTheFileOnlyWhenItExists) {
  // Deleting progress that was never saved is not an error and must not create a file either.
  ASSERT_NO_THROW(TSK_SaveSystem::DeleteProgress());
  EXPECT_FALSE(std::filesystem::exists(file));
  StartRun();
  ASSERT_TRUE(std::filesystem::exists(file));
  TSK_SaveSystem::DeleteProgress();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SaveSystem, RefusesToSaveWithoutALiveRecord) {
  // No run is started here, so no record is installed. The exception has to come before anything
  // is written, as the next check shows.
  EXPECT_THROW(TSK_SaveSystem::SaveProgress(), engine::SetupError);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(SaveDataRecord, BuildsTheFullConstructorOverTheDefaults) {
  // The six numbers are all different, so two swapped constructor arguments would show up below.
  // RateCounter is the seventh argument, although the file lists it before the ads counters.
  const SaveData d(3, 1, 20, {PlayerData(true)}, 4, 5, 6, false);
  EXPECT_EQ(d.Level, 3);
  EXPECT_EQ(d.SubLevel, 1);
  EXPECT_EQ(d.Coins, 20);
  EXPECT_EQ(d.PlayersData, std::vector<PlayerData>{PlayerData(true)});
  EXPECT_EQ(d.PelkoAdsCounter, 4);
  EXPECT_EQ(d.PelkoAdsConditionalCounter, 5);
  EXPECT_EQ(d.RateCounter, 6);
  EXPECT_FALSE(d.Vibrate);
  EXPECT_EQ(d.MusicVolume, 1.0f);
  EXPECT_EQ(d.SFXVolume, 1.0f);
  EXPECT_EQ(d.hashOfSaveData, "");
}

}  // namespace
