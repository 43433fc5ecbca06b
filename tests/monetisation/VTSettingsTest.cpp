// The mediation settings record: loading and its fallbacks, the two server overrides, getters and
// the editor checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetisation/VTSettings.h"
#include "tests/kit/KitTestSupport.h"

using namespace PelkoInteractive;
using namespace PelkoInteractive::Shared;
using namespace PelkoInteractive::Vantle;

namespace {

// Tests that call UseResources read a settings file from a scratch folder of their own; a test
// that doesn't call it reads from whatever resource root is already in force.
class VTSettingsTest : public kittest::KitTest {
 protected:
  std::filesystem::path fakeResources = scratch.path() / "resources";
  std::filesystem::path SettingsFile() const { return fakeResources / "PelkoInteractive/Vantle/VTSettings.json"; }
  // A null text leaves the file unwritten, but doesn't remove one written earlier in the same
  // test, so a missing-file check has to come before the malformed ones. The instance is reset
  // last, so that the next Instance() call loads from the new root.
  void UseResources(const std::string* text) {
    engine::Resources::SetRoot(fakeResources);
    if (text) kittest::WriteFile(SettingsFile(), *text);
    VTSettings::ResetInstance();
  }
};

// Used for a missing and for a malformed record alike: one bad field has to give the full set of
// defaults, not a half-filled record. Brand is not among the values compared.
void ExpectDefaults(const VTSettings& s) {
  EXPECT_FALSE(s.UserSignature.has_value());
  EXPECT_EQ(s.Platform, Platforms::Google);
  EXPECT_EQ(s.BannerSize, BannerSizes::SMART);
  EXPECT_EQ(s.BannerPosition, BannerPositions::BOTTOM);
  EXPECT_TRUE(s.MEDKEY_Google.empty() && s.MEDKEY_Amazon.empty() && s.MEDKEY_Apple.empty());
  EXPECT_EQ(s.banner_Google, BannerData{});
  EXPECT_FALSE(s.Logs || s.Validation || s.EnablePlugin);
}

TEST_F(VTSettingsTest, ReadsTheBundledRecord) {
  const VTSettings& s = VTSettings::Instance();
  EXPECT_EQ(s.Brand, Brands::Wendrake);
  EXPECT_EQ(VTSettings::GetSignature().size(), 41u);
  EXPECT_FALSE(VTSettings::GetMediationKey_Google().empty());
  // Comparing addresses shows that the static getters called in between read the same object and
  // did not replace it.
  EXPECT_EQ(&VTSettings::Instance(), &s) << "one shared instance";
}

TEST_F(VTSettingsTest, UsesTheDefaultsSilentlyWhenMissingAndWarnsWhenMalformed) {
  {
    UseResources(nullptr);
    // The capture starts after the reset and before Instance(), because the record is loaded, and
    // its warning logged, inside that call.
    engine::LogCapture log;
    ExpectDefaults(VTSettings::Instance());
    EXPECT_TRUE(log.lines.empty());
  }
  // Each text is paired with a piece the warning must contain. For the nested banner record, that
  // is the inner field's name, BannerSize, not banner_Google.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{ \"Platform\": ", "parse error"},
      {"[]", "must be a JSON object"},
      {R"({"Platform": "google"})", "Platform"},
      {R"({"BannerSize": 7})", "BannerSize"},
      {R"({"AdmobIDs_Google": "id"})", "AdmobIDs_Google"},
      {R"({"banner_Google": {"BannerSize": "big"}})", "BannerSize"},
  };
  for (const auto& [text, fault] : cases) {
    UseResources(&text);
    engine::LogCapture log;
    ExpectDefaults(VTSettings::Instance());
    // Fatal on failure, since the next two checks index lines[0] and would read past an empty
    // list.
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1) << text;
    EXPECT_NE(log.lines[0].text.find(SettingsFile().string()), std::string::npos) << log.lines[0].text;
    EXPECT_NE(log.lines[0].text.find(fault), std::string::npos) << log.lines[0].text;
  }
}

TEST_F(VTSettingsTest, MediationKeysGoToTheStoreTheirPlatformNamesExactly) {
  UseResources(nullptr);
  // Rows hold the key first, then the platform, and apply in order: g2 replaces g1. "UDP" and the
  // lower-case "google" match no store, so u1 and x end up nowhere.
  VTSettings::OverrideMediationKeys(
      {{"g1", "Google"}, {"a1", "Amazon"}, {"p1", "Apple"}, {"u1", "UDP"}, {"x", "google"}, {"g2", "Google"}});
  const VTSettings& s = VTSettings::Instance();
  EXPECT_EQ(s.MEDKEY_Google, "g2");
  EXPECT_EQ(s.MEDKEY_Amazon, "a1");
  EXPECT_EQ(s.MEDKEY_Apple, "p1");
}

TEST_F(VTSettingsTest, ServerIdsReplaceEveryStoreTrimmedAndAmazonTakesTheUdpRows) {
  UseResources(nullptr);
  // Gives Apple a key beforehand, so that the empty value expected further down can only come from
  // the server data clearing it.
  VTSettings::OverrideMediationKeys({{"from-config", "Apple"}});
  // Rows hold platform, network and key. The second Google ISKey row replaces the first and loses
  // its blanks on the way to MEDKEY_Google, while the UDP row's key lands in MEDKEY_Amazon.
  VTSettings::SetMediationDataFromServer({}, {{"Google", "ISKey", "first"},
                                              {"Google", "ISKey", "  second\t"},
                                              {"Google", "FBAppId", " fb "},
                                              {"Google", "GAGameKey", "gk"},
                                              {"Google", "GASecretKey", "gs"},
                                              {"Amazon", "AdmobAppId", "amazon-admob"},
                                              {"UDP", "ISKey", "udp-key"},
                                              {"Google", "Unknown", "skipped"},
                                              {"Windows", "ISKey", "skipped"}});
  const VTSettings& s = VTSettings::Instance();
  EXPECT_EQ(s.MEDKEY_Google, "second");
  EXPECT_EQ(s.MEDKEY_Amazon, "udp-key");
  EXPECT_EQ(s.MEDKEY_Apple, "") << "a store missing from the answer ends with empty keys";
  EXPECT_EQ(s.Facebook_AppID, "fb");
  EXPECT_EQ(s.GameAnalyticsIDs_Google, (GameAnalyticsIDs{"gk", "gs"}));
  EXPECT_EQ(s.AdmobIDs_Amazon.AppID, "amazon-admob");
  EXPECT_EQ(s.Google_IDs.ISKey, "  second\t") << "the raw ids keep what arrived";

  VTSettings::SetPlatform(Platforms::Amazon);
  EXPECT_EQ(VTSettings::GetMediationKey_Google(), "second");
  // No Google row carried an AdmobAppId, so the empty answer proves that Google's record was read:
  // Amazon's own holds "amazon-admob".
  EXPECT_EQ(VTSettings::GetAdmobAppID(), "") << "Amazon builds use Google's ad-network id";
  VTSettings::SetPlatform(Platforms::UDP);
  EXPECT_EQ(VTSettings::GetAdmobAppID(), "");
}

TEST_F(VTSettingsTest, BannerValuesFollowThePlatformsRecord) {
  // The position is kept as a number, so that a case can expect the 0 left behind when no row
  // matches the platform.
  struct Case {
    Platforms platform;
    std::vector<BannerData> banners;
    BannerSizes sizeAskedFor;
    std::int32_t position;
  };
  // In the first case the later row wins, giving size 1 (LARGE) and position 2. In the Amazon case
  // the unknown size 7 falls back to SMART, yet the row's position 1 is still used.
  const Case cases[] = {
      {Platforms::Google, {{"Google", 3, 1}, {"Google", 1, 2}}, BannerSizes::LARGE, 2},  // later replaces
      {Platforms::Apple, {{"Apple", 2, 1}}, BannerSizes::RECTANGLE, 1},
      {Platforms::Google, {{"Apple", 2, 1}}, BannerSizes::SMART, 0},   // no Google row: size 0, position 0
      {Platforms::Amazon, {{"Amazon", 7, 1}}, BannerSizes::SMART, 1},  // an undeclared size
      {Platforms::UDP, {{"Google", 3, 1}}, BannerSizes::SMART, 2},     // UDP keeps the settings' values
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumText(c.platform));
    // Starts each case from fresh defaults, so the platform and banner rows of the case before
    // can't carry over.
    UseResources(nullptr);
    VTSettings::SetPlatform(c.platform);
    VTSettings::SetMediationDataFromServer(c.banners, {});
    EXPECT_EQ(VTSettings::GetBannerSize(), c.sizeAskedFor);
    EXPECT_EQ(static_cast<std::int32_t>(VTSettings::GetBannerPosition()), c.position);
  }
  // Reads what the last case left behind, so the UDP case has to stay at the end of the table.
  EXPECT_EQ(VTSettings::Instance().banner_Google, (BannerData{"Google", 3, 1})) << "stored, though unused on UDP";
}

TEST_F(VTSettingsTest, ServerRecordsReadFromTheirJsonKeys) {
  EXPECT_EQ(Json::parse(R"({"Platform": null, "BannerSize": 2, "BannerPosition": 1})").get<BannerData>(),
            (BannerData{"", 2, 1}));
  EXPECT_EQ(Json::parse(R"({"Platform": "UDP", "Network": "ISKey", "AdKey": "k"})").get<AdIdData>(),
            (AdIdData{"UDP", "ISKey", "k"}));
  // 4294967296 is 2^32, one more than 32 bits can hold. Cut down to 32 bits it would become 0 and
  // pass for a real size, so reading it has to throw.
  EXPECT_THROW(Json::parse(R"({"BannerSize": 4294967296})").get<BannerData>(), JsonReadError);
  EXPECT_THROW(Json::parse(R"({"AdKey": 5})").get<AdIdData>(), JsonReadError);
}

TEST_F(VTSettingsTest, EditorChecksGiveTheirMessages) {
  std::string msg;
  EXPECT_FALSE(VTSettings::ValidateSignature(std::nullopt, msg));
  EXPECT_EQ(msg, "Please provide your user signature !");
  // Lengths 35 to 55 are accepted, both ends included. The message is shared between rounds, so at
  // 35 the check must also clear the text left by 34. An empty signature gets the "valid" message,
  // unlike an absent one.
  for (const auto& [length, valid] :
       std::vector<std::pair<int, bool>>{{0, false}, {34, false}, {35, true}, {55, true}, {56, false}}) {
    const bool ok = VTSettings::ValidateSignature(std::string(length, 's'), msg);
    EXPECT_EQ(ok, valid) << length;
    EXPECT_EQ(msg, valid ? "" : "Please provide a valid user signature !") << length;
  }

  UseResources(nullptr);
  VTSettings& s = VTSettings::Instance();
  s.Brand = Brands::Wendrake;  // the application identifier holds "wendrake"
  EXPECT_TRUE(s.ValidateBrand(msg));
  s.UserSignature = std::string(40, 's');
  EXPECT_TRUE(s.CanGetIDs());
  s.Brand = Brands::Calvix;
  EXPECT_FALSE(s.ValidateBrand(msg));
  EXPECT_EQ(msg, "Please choose corret Brand for this project !");
  // CanGetIDs has no message argument; it leaves the brand's message in the record's own error
  // field.
  EXPECT_FALSE(s.CanGetIDs());
  EXPECT_EQ(s.error, "Please choose corret Brand for this project !");
  s.UserSignature.reset();
  s.error.clear();
  // With the brand right again, the missing signature is the only reason left for CanGetIDs to
  // refuse.
  s.Brand = Brands::Wendrake;
  EXPECT_FALSE(s.CanGetIDs());

  // No file was loaded, so all three keys are empty here; a key for a single store is enough to
  // turn the answer.
  EXPECT_FALSE(s.CanSyncMediationKey());
  s.MEDKEY_Apple = "k";
  EXPECT_TRUE(s.CanSyncMediationKey());
}

}  // namespace
