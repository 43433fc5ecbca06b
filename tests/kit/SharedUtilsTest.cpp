// SharedUtils: server-answer tests, the two log families, consent, orientation, store pages and
// the project-meta record.
#include <gtest/gtest.h>

#include <vector>

#include "KitTestSupport.h"
#include "common/SharedUtils.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlatformServices.h"
#include "platform/engine/PlayerPrefs.h"

using PelkoInteractive::Shared::Orientation;
using PelkoInteractive::Shared::Platforms;
using PelkoInteractive::Shared::SharedUtils;
using SyncTypes = PelkoInteractive::Shared::SharedUtils::SyncTypes;

namespace {

// One server answer with the verdict expected from each of the three ways to judge it.
struct AnswerCase {
  const char* answer;
  bool tskStrict;  // HasError_TSK(answer, false)
  bool tskIgnore;  // HasError_TSK(answer, true)
  bool vt;         // HasError_VT(answer)
  // GoogleTest finds this by argument-dependent lookup and prints the answer text for a parameter,
  // instead of the raw bytes of the struct.
  friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << '"' << c.answer << '"'; }
};

class ServerAnswers : public ::testing::TestWithParam<AnswerCase> {};

// Runs once per answer. The flag of HasError_TSK only decides whether "failed" counts, while
// HasError_VT has no such flag and counts it regardless.
TEST_P(ServerAnswers, AreJudgedByTheirErrorWords) {
  const AnswerCase& c = GetParam();
  EXPECT_EQ(SharedUtils::HasError_TSK(c.answer, false), c.tskStrict) << c.answer;
  EXPECT_EQ(SharedUtils::HasError_TSK(c.answer, true), c.tskIgnore) << c.answer;
  EXPECT_EQ(SharedUtils::HasError_VT(c.answer), c.vt) << c.answer;
}

// The words are searched as parts of the text and without regard to case, which is why
// "LevelFailed" inside ordinary placement data matches "failed". Words that are cut short or split
// by a space, as in the last case, do not match.
INSTANTIATE_TEST_SUITE_P(
    SharedUtils, ServerAnswers,
    ::testing::Values(
        // "failed" counts unless ignored, whatever its case.
        AnswerCase{"Failed to find project", true, false, true}, AnswerCase{"request FAILED", true, false, true},
        // A placement list naming LevelFailed passes when "failed" is ignored.
        AnswerCase{R"({"Data":[{"Placement":"LevelFailed","PlacementType":"Network","Use":1}]})", true, false, true},
        // The other three words count always, in any case.
        AnswerCase{"SORRY, no such project", true, true, true}, AnswerCase{"Signature MisMatch", true, true, true},
        AnswerCase{"invalid platform", true, true, true}, AnswerCase{"an INVALID request", true, true, true},
        // Data and the empty answer are not errors.
        AnswerCase{R"({"TestAds":false,"ShowAds":true})", false, false, false}, AnswerCase{"", false, false, false},
        AnswerCase{"fail sor ry mis match", false, false, false}));

TEST(SharedUtils, WritesLogLinesOnlyWhileLogsAreEnabled) {
  engine::Debug::SetEcho(false);
  // The reset leaves EnableLogs off, which the first block below depends on.
  SharedUtils::ResetToDefaults();
  using Op = void (*)(std::string_view);
  // Each operation is paired with its own prefix, so one loop can check both families and a
  // swapped prefix would be noticed.
  const std::vector<std::pair<Op, const char*>> ops = {
      {SharedUtils::ShowMessage_TSK, "Tessaly: "}, {SharedUtils::ShowWarning_TSK, "Tessaly: "},
      {SharedUtils::ShowError_TSK, "Tessaly: "},   {SharedUtils::ShowMessage_VT, "Strova: "},
      {SharedUtils::ShowWarning_VT, "Strova: "},   {SharedUtils::ShowError_VT, "Strova: "}};
  {
    // This capture lives in its own block and ends before the second one begins, so the two sets
    // of lines stay apart.
    engine::LogCapture off;
    for (const auto& [op, prefix] : ops) op("quiet");
    EXPECT_TRUE(off.lines.empty()) << "with EnableLogs false even the error operations write nothing";
  }
  SharedUtils::EnableLogs = true;
  engine::LogCapture on;
  for (const auto& [op, prefix] : ops) op("hello");
  // Has to be an ASSERT, because the loop below indexes lines by the position of the operation.
  ASSERT_EQ(on.lines.size(), ops.size());
  for (std::size_t i = 0; i < ops.size(); ++i) {
    EXPECT_EQ(on.lines[i].text, std::string(ops[i].second) + "hello");
    EXPECT_EQ(on.lines[i].level, engine::LogLevel::Info) << "warning and error keep the information level";
  }
  // These settings are static and this test has no fixture, so it restores them itself for the
  // tests that follow.
  SharedUtils::ResetToDefaults();
}

TEST(SharedUtils, MapsEveryScreenOrientationToPortraitOrLandscape) {
  using engine::ScreenOrientation;
  // Only the two portrait values map to Portrait. AutoRotation and Unknown say nothing about the
  // real position and fall to Landscape.
  const std::vector<std::pair<ScreenOrientation, Orientation>> cases = {
      {ScreenOrientation::Portrait, Orientation::Portrait},
      {ScreenOrientation::PortraitUpsideDown, Orientation::Portrait},
      {ScreenOrientation::LandscapeLeft, Orientation::Landscape},
      {ScreenOrientation::LandscapeRight, Orientation::Landscape},
      {ScreenOrientation::AutoRotation, Orientation::Landscape},
      {ScreenOrientation::Unknown, Orientation::Landscape}};
  for (const auto& [screen, expected] : cases)
    EXPECT_EQ(SharedUtils::OrientationOf(screen), expected) << static_cast<int>(screen);

  // GameOrientation follows the screen size: 1280 wide by 720 high is landscape, and the swapped
  // sides are portrait.
  engine::Screen::SetSize(1280, 720);
  EXPECT_EQ(SharedUtils::GameOrientation(), Orientation::Landscape);
  engine::Screen::SetSize(720, 1280);
  EXPECT_EQ(SharedUtils::GameOrientation(), Orientation::Portrait);
}

class SharedUtilsFiles : public kittest::KitTest {
 protected:
  // The meta file sits in a folder next to the data folder, not inside it, hence parent_path().
  std::filesystem::path MetaPath() const { return data.parent_path() / "ProjectSettings" / "ProjectMeta.asset"; }
};

TEST_F(SharedUtilsFiles, GivesConsentOnlyForTheStoredValueOne) {
  EXPECT_FALSE(SharedUtils::GDPRConsent()) << "absent";
  // Consent needs exactly 1. A missing entry, 0 and higher numbers such as 2 all mean no, so a
  // plain test for non-zero would be wrong here.
  for (const auto& [stored, expected] :
       std::vector<std::pair<int, bool>>{{2, false}, {0, false}, {1, true}, {3, false}}) {
    engine::PlayerPrefs::SetInt("ConsentGiven", stored);
    EXPECT_EQ(SharedUtils::GDPRConsent(), expected) << "ConsentGiven = " << stored;
  }
}

TEST_F(SharedUtilsFiles, PlacesTheProjectMetaBesideTheDataFolder) {
  EXPECT_EQ(std::filesystem::path(SharedUtils::GetSavePath()), MetaPath());
}

TEST_F(SharedUtilsFiles, DecidesIsSyncedByThePresenceOfAnEntry) {
  // A missing file is a normal state: the record is empty and nothing counts as synced. Only a
  // file that exists but is malformed raises an error.
  EXPECT_FALSE(SharedUtils::GetMeta().has_value());
  EXPECT_FALSE(SharedUtils::IsSynced(SyncTypes::Project, "Google", false)) << "no meta file";

  // The two lists hold different entries, so a lookup in the wrong list gives the wrong answer.
  // The Placements entry has its own IsSynced set to false, to show that this flag is not
  // consulted.
  kittest::WriteFile(MetaPath(), R"({
    "ProjectId": 12, "ProjectVersion": "0.1.0",
    "CheckList": [{"Platform": "Google", "SyncType": "Placements", "IsSynced": false}],
    "AdCompleted": [{"Platform": "Amazon", "SyncType": "Interstitial", "IsSynced": true,
                     "SyncCounter": 2, "FileName": ["a.png", "b.png"]}]
  })");
  struct Case {
    SyncTypes type;
    const char* platform;
    bool interstitial;
    bool expected;
  };
  // The interstitial argument picks the list: true searches AdCompleted, false searches CheckList.
  // Platform and sync type must then both match, the platform with exact case.
  const std::vector<Case> cases = {
      {SyncTypes::Placements, "Google", false, true},   // present, though its own flag is false
      {SyncTypes::Placements, "google", false, false},  // platform differs only in case
      {SyncTypes::Placements, "Google", true, false},   // looked up in the other list
      {SyncTypes::Project, "Google", false, false},      {SyncTypes::Interstitial, "Amazon", true, true},
      {SyncTypes::Interstitial, "Amazon", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SharedUtils::IsSynced(c.type, c.platform, c.interstitial), c.expected)
        << PelkoInteractive::EnumName(c.type) << " " << c.platform << " " << c.interstitial;

  const auto meta = SharedUtils::GetMeta();
  // Checks the record and its optional list in one step before both are dereferenced below.
  ASSERT_TRUE(meta && meta->AdCompleted);
  EXPECT_EQ(meta->AdCompleted->at(0).FileName, (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(meta->AdCompleted->at(0).SyncCounter, 2);
}

TEST_F(SharedUtilsFiles, LeavesAnAbsentAdCompletedListAbsent) {
  kittest::WriteFile(MetaPath(), R"({"ProjectId": 3, "ProjectVersion": "1", "CheckList": []})");
  const auto meta = SharedUtils::GetMeta();
  ASSERT_TRUE(meta);
  // The two-argument constructor sets no AdCompleted, so equality shows that a list missing from
  // the file stays unset.
  EXPECT_EQ(*meta, PelkoInteractive::Shared::ProjectMeta(3, "1"));
  // The flag true sends the lookup to the absent list, which has to give false rather than fail.
  EXPECT_FALSE(SharedUtils::IsSynced(SyncTypes::Video, "Google", true));
}

// IsSynced reads the same record and must pass the error on. Answering false would make a broken
// file look like a project that was never synced.
TEST_F(SharedUtilsFiles, HandsAMalformedProjectMetaErrorToTheCaller) {
  // The texts cover a syntax error, a text in place of a number, an object in place of a list, and
  // a top level that is not an object.
  for (const char* text :
       {"{ not json", R"({"ProjectId": "twelve"})", R"({"CheckList": {"Platform": "Google"}})", "[]"}) {
    kittest::WriteFile(MetaPath(), text);
    EXPECT_ANY_THROW(SharedUtils::GetMeta()) << text;
    EXPECT_ANY_THROW(SharedUtils::IsSynced(SyncTypes::Project, "Google", false)) << text;
  }
}

struct StoreCase {
  Platforms platform;
  const char* appID;
  const char* expected;  // nullptr: nothing is opened
};

TEST_F(SharedUtilsFiles, OpensTheStorePageOfTheCurrentPlatform) {
  // In the last case the id is percent-encoded: '&' becomes %26, '=' %3D, '/' %2F and '#' %23,
  // while the dots stay. The whole id remains one query value.
  const std::vector<StoreCase> cases = {
      {Platforms::Google, "com.wendrake.suds", "https://play.google.com/store/apps/details?id=com.wendrake.suds"},
      {Platforms::Apple, "1600000012", "itms-apps://apps.apple.com/app/id1600000012"},
      {Platforms::Amazon, "com.wendrake.suds", "https://www.amazon.com/gp/mas/dl/android?p=com.wendrake.suds"},
      {Platforms::UDP, "com.wendrake.suds", nullptr},
      // An id from a server cannot add query members or path steps to the address.
      {Platforms::Google, "x&id=evil/../#", "https://play.google.com/store/apps/details?id=x%26id%3Devil%2F..%2F%23"},
  };
  std::vector<std::string> opened;
  // Puts a recorder in place of the real opener, so no browser starts. It returns true to report
  // success, and it holds a reference to opened, which must outlive it.
  engine::SetServices({.openURL = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  }});
  for (const StoreCase& c : cases) {
    opened.clear();
    SharedUtils::Platform = c.platform;
    // A new capture per platform, so the empty-log check for UDP sees no lines from earlier cases.
    engine::LogCapture log;
    SharedUtils::EnableLogs = true;
    SharedUtils::OpenAppURL(c.appID);
    if (c.expected) {
      EXPECT_EQ(opened, std::vector<std::string>{c.expected});
    } else {
      EXPECT_TRUE(opened.empty());
      EXPECT_TRUE(log.lines.empty()) << "UDP opens nothing and logs nothing";
    }
  }
  // Removes the recorder before opened goes out of scope; a later call would otherwise write
  // through a dangling reference.
  engine::SetServices({});
}

TEST_F(SharedUtilsFiles, BuildsStorePagesOnTheConfiguredHosts) {
  // Only the host is replaceable. The path and the query name stay those of the store, and the id
  // is appended as before.
  SharedUtils::Hosts.GooglePlay = "store.example.test";
  EXPECT_EQ(SharedUtils::AppStoreURL(Platforms::Google, "a.b"), "https://store.example.test/store/apps/details?id=a.b");
}

}  // namespace
