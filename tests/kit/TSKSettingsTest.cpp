// The kit settings record: loading and its fallbacks, getters, overrides and the editor checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "common/SharedUtils.h"
#include "common/TSKSettings.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

using namespace PelkoInteractive;
using namespace PelkoInteractive::Shared;
using namespace PelkoInteractive::Tessaly;

namespace {

// Lets a test put a settings file of its own in a scratch folder. Tests that never call
// UseResources keep the resource root that is already in force.
class TSKSettingsTest : public kittest::KitTest {
 protected:
  std::filesystem::path fakeResources = scratch.path() / "resources";
  std::filesystem::path SettingsFile() const { return fakeResources / "PelkoInteractive/Tessaly/TSKSettings.json"; }
  // A null pointer means that no file is written, which is the missing-resource case. The order
  // counts: root and file must be ready before the instance is dropped, because the next
  // Instance() call loads from them.
  void UseResources(const std::string* settingsText) {
    engine::Resources::SetRoot(fakeResources);
    if (settingsText) kittest::WriteFile(SettingsFile(), *settingsText);
    TSKSettings::ResetInstance();
  }
};

// Used for new instances and for failed loads alike, so a fallback that kept a few values from a
// bad file would be caught.
void ExpectDefaults(const TSKSettings& s) {
  EXPECT_EQ(s.ProjectID, 0);
  EXPECT_EQ(s.UserSignature, "");
  EXPECT_EQ(s.Brand, Brands::Pondera);
  EXPECT_EQ(s.Category, ProjectCategory::Action);
  EXPECT_EQ(s.Platform, Platforms::Google);
  EXPECT_EQ(s.DefaultTimeScale, 1.0f);
  EXPECT_EQ(s.PauseTimeScale, 0.01f);
  EXPECT_EQ(s.PlayableLevels, 10);
  EXPECT_EQ(s.TotalPlayers, 3);
  EXPECT_TRUE(s.LockLevels && s.LockPlayers && s.FadeTransition);
  EXPECT_FALSE(s.EnableAdvertisements || s.EnableTestAds || s.EnableCrossPromo || s.EnableLogs);
  EXPECT_EQ(s.CampaignType, CampaignType::LocalCampaign);
  EXPECT_EQ(s.ReceiveUniversalAds, CampaignType::UniversalCampaign);
  // The nine links share one placeholder text, which marks them as not yet filled in.
  for (const std::string* link :
       {&s.RateUs_Google, &s.RateUs_Amazon, &s.RateUs_Apple, &s.MoreGames_Google, &s.MoreGames_Amazon,
        &s.MoreGames_Apple, &s.SocialMedia_Facebook, &s.SocialMedia_Instagram, &s.SocialMedia_Youtube})
    EXPECT_EQ(*link, "Not Fetched");
  EXPECT_TRUE(s.AdPlacement.empty());
  EXPECT_FALSE(s.Icon.has_value());
}

TEST_F(TSKSettingsTest, StartsAFreshInstanceWithTheDefaults) { ExpectDefaults(TSKSettings{}); }

TEST_F(TSKSettingsTest, UsesTheDefaultsSilentlyWhenTheResourceIsMissing) {
  // A missing file is allowed and stays silent, unlike a malformed one, which logs a warning.
  UseResources(nullptr);
  engine::LogCapture log;
  ExpectDefaults(TSKSettings::Instance());
  EXPECT_TRUE(log.lines.empty());
  // Compares addresses: changes made through one call to Instance() have to be visible through the
  // next.
  EXPECT_EQ(&TSKSettings::Instance(), &TSKSettings::Instance()) << "one shared instance";
}

TEST_F(TSKSettingsTest, WarnsAndUsesTheDefaultsWhenTheResourceIsMalformed) {
  // Each text is paired with a fragment its warning must contain, mostly the member at fault. One
  // bad member rejects the whole file. Nothing is converted: "0.01" as text is refused although it
  // equals the default. The last text is valid JSON followed by blanks, two bytes over the limit,
  // so only the size can reject it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{ \"ProjectID\": 4, ", "parse error"},
      {"[1, 2]", "must be a JSON object"},
      {R"({"ProjectID": "four"})", "ProjectID"},
      {R"({"Brand": "wendrake"})", "Brand"},
      {R"({"Platform": 9})", "Platform"},
      {R"({"AdPlacement": [{"Use": true, "PlacementName": "Nowhere", "PlacementType": "Network"}]})", "PlacementName"},
      {R"({"PauseTimeScale": "0.01"})", "PauseTimeScale"},
      {R"({"StoreHosts": {"GooglePlay": "evil.test/phish?"}})", "GooglePlay"},
      {R"({"ProductServerURL": "file:///etc/passwd"})", "ProductServerURL"},
      {R"({"VideoAds": [1]})", "VideoAds"},
      {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than"},
      {R"({"AdPlacement": )" + std::string(100000, '[') + std::string(100000, ']') + "}", "nested deeper than"},
      {"{}" + std::string(TSKSettings::kMaxFileBytes, ' '), "larger than"},
  };
  for (const auto& [text, fault] : cases) {
    // Also resets the instance, so each text is really loaded instead of the result of the case
    // before.
    UseResources(&text);
    engine::LogCapture log;
    ExpectDefaults(TSKSettings::Instance());
    // Guards the access to lines[0] below and makes sure a fault is reported once, not once per
    // member.
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1) << text;
    EXPECT_NE(log.lines[0].text.find(SettingsFile().string()), std::string::npos) << log.lines[0].text;
    EXPECT_NE(log.lines[0].text.find(fault), std::string::npos) << log.lines[0].text;
  }
}

// Unlike a wrong type, a number out of range does not reject the file: that member alone takes its
// default.
TEST_F(TSKSettingsTest, TakesTheDefaultOfAnOutOfRangeTimeScaleOrCountAndNamesIt) {
  struct Case {
    const char* member;
    const char* value;
    bool kept;
  };
  // A pause may stop time completely, so PauseTimeScale accepts 0, while DefaultTimeScale at 0
  // would freeze normal play and is refused. 1e39 does not fit in a float; 1e30 does, but is still
  // above the accepted range.
  const std::vector<Case> cases = {
      {"DefaultTimeScale", "0", false},    {"DefaultTimeScale", "-1", false}, {"DefaultTimeScale", "1e30", false},
      {"DefaultTimeScale", "1e39", false}, {"DefaultTimeScale", "2.5", true}, {"PauseTimeScale", "1e39", false},
      {"PauseTimeScale", "-0.5", false},   {"PauseTimeScale", "0", true},     {"PauseTimeScale", "0.25", true},
      {"PlayableLevels", "0", false},      {"PlayableLevels", "25", true},    {"TotalPlayers", "-3", false},
  };
  for (const Case& c : cases) {
    const std::string text = "{\"" + std::string(c.member) + "\": " + c.value + "}";
    engine::LogCapture log;
    // FromText takes the text directly, without a resource file. Going through ToJson lets the
    // test look up a member by its name.
    const Json read = TSKSettings::FromText(text, "test").ToJson();
    const Json defaults = TSKSettings{}.ToJson();
    if (c.kept) {
      // The exact comparison works because the kept values, such as 2.5 and 0.25, have an exact
      // binary form and do not change between float and double.
      EXPECT_EQ(read[c.member].get<double>(), std::stod(c.value)) << text;
      EXPECT_TRUE(log.lines.empty()) << text;
    } else {
      EXPECT_EQ(read[c.member], defaults[c.member]) << text;
      ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1) << text;
      EXPECT_NE(log.lines[0].text.find(c.member), std::string::npos) << log.lines[0].text;
    }
  }
}

TEST_F(TSKSettingsTest, ReadsFieldsByNameAndKeepsTheDefaultsOfMissingOnes) {
  // Enumerations may be given as a number or by name: Brand 3 reads as Wendrake, and Platform is
  // spelled out. Unknown members are skipped, so a file with extra entries still loads.
  const std::string text = R"({
    "ProjectID": 42, "UserSignature": "sig", "Brand": 3, "Platform": "Amazon", "Icon": "GameIcon",
    "VideoAds": ["Trailer", null], "PauseTimeScale": 0,
    "AdPlacement": [{"Use": true, "PlacementName": "LevelFailed", "PlacementType": "CrossPromo"}],
    "SomethingElse": {"ignored": true}
  })";
  UseResources(&text);
  const TSKSettings& s = TSKSettings::Instance();
  EXPECT_EQ(s.ProjectID, 42);
  EXPECT_EQ(s.UserSignature, "sig");
  EXPECT_EQ(s.Brand, Brands::Wendrake);
  EXPECT_EQ(s.Platform, Platforms::Amazon);
  EXPECT_EQ(s.Icon, AssetRef("GameIcon"));
  // A null entry keeps its place in the list as an empty reference, so the positions of the other
  // entries do not shift.
  EXPECT_EQ(s.VideoAds, (std::vector<AssetRef>{"Trailer", std::nullopt}));
  EXPECT_EQ(s.PauseTimeScale, 0.0f);
  EXPECT_EQ(s.AdPlacement,
            (std::vector<AdPlacements>{{true, PlacementNames::LevelFailed, PlacementTypes::CrossPromo}}));
  EXPECT_EQ(s.PlayableLevels, 10) << "missing members keep their defaults";
  EXPECT_EQ(s.RateUs_Google, "Not Fetched");
}

TEST_F(TSKSettingsTest, WritesAJsonFormThatReadsBackTheSame) {
  TSKSettings s;
  s.ProjectID = 9;
  s.Brand = Brands::Orlume;
  s.InterstitialAds = {"A", std::nullopt};
  // The values differ from the defaults, so a member lost on the way would come back changed and
  // be noticed.
  s.AdPlacement = {{true, PlacementNames::PauseScreen, PlacementTypes::Both}};
  s.Hosts.AppleWeb = "apple.example.test";
  const TSKSettings back = TSKSettings::FromJson(s.ToJson());
  EXPECT_EQ(back.ToJson(), s.ToJson());
  // Comparing two JSON forms cannot reveal a member that ToJson leaves out, so the hosts are
  // compared directly as well.
  EXPECT_EQ(back.Hosts, s.Hosts);
}

TEST_F(TSKSettingsTest, ShipsAValidSettingsFileForThisGame) {
  engine::LogCapture log;
  // No fake root is set here. Dropping the instance makes the next call load the real settings
  // file, and the warning count shows that nothing in it was refused.
  TSKSettings::ResetInstance();
  const TSKSettings& s = TSKSettings::Instance();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(s.Brand, Brands::Wendrake);
  EXPECT_GT(s.ProjectID, 0);
  std::string msg;
  // The signature is checked by its length only, from 35 to 55 characters.
  EXPECT_TRUE(s.ValidateSignature(s.UserSignature, msg)) << msg;
  EXPECT_TRUE(s.ValidateBundleIdentifier("", msg)) << msg;
  // The placements come from the shared instance, which the lines above have already loaded.
  for (PlacementNames name : {PlacementNames::MainMenu, PlacementNames::LevelComplete, PlacementNames::LevelFailed})
    EXPECT_TRUE(TSKSettings::GetPlacementByName(name).has_value()) << EnumName(name);
  // A copy, because SetRateUsURLs overwrites the three links and the shared values are needed for
  // the comparison. A changed bundle identifier or Apple ID without matching links in the file
  // fails here.
  TSKSettings rebuilt = s;
  rebuilt.SetRateUsURLs();
  EXPECT_EQ(rebuilt.RateUs_Google, s.RateUs_Google) << "shipped links match the identifier";
  EXPECT_EQ(rebuilt.RateUs_Amazon, s.RateUs_Amazon);
  EXPECT_EQ(rebuilt.RateUs_Apple, s.RateUs_Apple);
}

TEST_F(TSKSettingsTest, FindsTheFirstPlacementOfAName) {
  UseResources(nullptr);
  EXPECT_FALSE(TSKSettings::GetPlacementByName(PlacementNames::MainMenu)) << "empty list";
  // MainMenu appears twice with different types. The first entry has to win, so CrossPromo is
  // expected and Network would mean that the search ran on to the last match.
  TSKSettings::OverridePlacements({{false, PlacementNames::LevelComplete, PlacementTypes::Network},
                                   {true, PlacementNames::MainMenu, PlacementTypes::CrossPromo},
                                   {true, PlacementNames::MainMenu, PlacementTypes::Network}});
  const auto found = TSKSettings::GetPlacementByName(PlacementNames::MainMenu);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, AdPlacements(true, PlacementNames::MainMenu, PlacementTypes::CrossPromo));
  EXPECT_FALSE(TSKSettings::GetPlacementByName(PlacementNames::LevelFailed));
  // An override replaces the list and does not merge with it: LevelComplete was present before and
  // is gone afterwards.
  TSKSettings::OverridePlacements({});
  EXPECT_FALSE(TSKSettings::GetPlacementByName(PlacementNames::LevelComplete)) << "an empty override clears all";
}

TEST_F(TSKSettingsTest, CopiesTheIdentityIntoSharedUtilsWithUdpAsGoogle) {
  UseResources(nullptr);
  TSKSettings& s = TSKSettings::Instance();
  s.ProjectID = 77;
  s.UserSignature = "signature";
  s.EnableLogs = true;
  s.EnableTestAds = true;
  s.Brand = Brands::Calvix;
  s.Category = ProjectCategory::Puzzle;
  // UDP is the one platform the copy translates. SharedUtils gets Google, while the settings
  // themselves go on reporting UDP, as GetPlatform shows.
  s.Platform = Platforms::UDP;
  s.Hosts.GooglePlay = "play.example.test";
  TSKSettings::OverrideSharedData();
  EXPECT_EQ(SharedUtils::ProjectID, 77);
  EXPECT_EQ(SharedUtils::Signature, "signature");
  EXPECT_TRUE(SharedUtils::EnableLogs);
  EXPECT_TRUE(SharedUtils::TestAds);
  EXPECT_EQ(SharedUtils::Brand, Brands::Calvix);
  EXPECT_EQ(SharedUtils::Category, ProjectCategory::Puzzle);
  EXPECT_EQ(SharedUtils::Platform, Platforms::Google);
  EXPECT_EQ(TSKSettings::GetPlatform(), Platforms::UDP);
  EXPECT_EQ(SharedUtils::Hosts.GooglePlay, "play.example.test");

  s.Platform = Platforms::Apple;
  // SharedUtils holds copies, so a change to the settings reaches it only through another call.
  // Apple is passed on unchanged.
  TSKSettings::OverrideSharedData();
  EXPECT_EQ(SharedUtils::Platform, Platforms::Apple);
}

TEST_F(TSKSettingsTest, OverridesTheProjectSwitchesInMemoryOnly) {
  // The file switches on exactly what the override below switches off, and the override switches
  // on what is off by default. Each value checked therefore has to come from the override.
  const std::string text = R"({"EnableAdvertisements": true, "EnableLogs": true})";
  UseResources(&text);
  TSKSettings::OverrideProjectSettings(true, false, true, false, CampaignType::BrandCampaign,
                                       CampaignType::CategoryCampaign);
  const TSKSettings& s = TSKSettings::Instance();
  EXPECT_TRUE(s.EnableTestAds);
  EXPECT_FALSE(s.EnableAdvertisements);
  EXPECT_TRUE(s.EnableCrossPromo);
  EXPECT_FALSE(s.EnableLogs);
  EXPECT_EQ(s.CampaignType, CampaignType::BrandCampaign);
  EXPECT_EQ(s.ReceiveUniversalAds, CampaignType::CategoryCampaign);
  TSKSettings::SetTotalPlayers(5);
  EXPECT_EQ(TSKSettings::GetTotalPlayers(), 5);
  // Overrides last only as long as the instance. The file still holds its old text, so the next
  // load returns to it.
  EXPECT_EQ(kittest::ReadFile(SettingsFile()), text) << "the resource is never written";
}

TEST_F(TSKSettingsTest, GivesTheStoreLinksOfTheCurrentPlatform) {
  UseResources(nullptr);
  TSKSettings& s = TSKSettings::Instance();
  s.RateUs_Google = "rg";
  s.RateUs_Apple = "ra";
  s.RateUs_Amazon = "rz";
  s.MoreGames_Google = "mg";
  s.MoreGames_Apple = "ma";
  s.MoreGames_Amazon = "mz";
  // The link for more games is optional, as UDP has none. Its rate link is a fixed text instead of
  // an address.
  struct Case {
    Platforms platform;
    const char* rate;
    std::optional<std::string> more;
  };
  for (const Case& c : std::vector<Case>{{Platforms::Google, "rg", "mg"},
                                         {Platforms::Apple, "ra", "ma"},
                                         {Platforms::Amazon, "rz", "mz"},
                                         {Platforms::UDP, "UPD RateUs", std::nullopt}}) {
    // The getters read the platform at the time of the call, so changing it on the shared instance
    // is enough and no reload is needed.
    s.Platform = c.platform;
    EXPECT_EQ(TSKSettings::GetRateUsURL(), c.rate) << EnumName(c.platform);
    EXPECT_EQ(TSKSettings::GetMoreGamesURL(), c.more) << EnumName(c.platform);
  }
}

TEST_F(TSKSettingsTest, BuildsTheRateUsLinksFromTheIdentifierAndAppleID) {
  TSKSettings s;
  // The Apple link is built from this number, with "id" put before it, while the Google and Amazon
  // links use the bundle identifier of the application.
  s.AppleID = "123456";
  s.SetRateUsURLs();
  EXPECT_EQ(s.RateUs_Google, "https://play.google.com/store/apps/details?id=com.wendrake.suds");
  EXPECT_EQ(s.RateUs_Amazon, "https://www.amazon.com/gp/mas/dl/android?p=com.wendrake.suds");
  EXPECT_EQ(s.RateUs_Apple, "https://itunes.apple.com/us/app/id123456");
}

TEST_F(TSKSettingsTest, ValidatesTheSignatureLength) {
  TSKSettings s;
  std::string msg;
  // An empty signature has a message of its own, apart from the one for a wrong length.
  EXPECT_FALSE(s.ValidateSignature("", msg));
  EXPECT_EQ(msg, "Please provide your user signature !");
  // Tests both sides of each limit: 35 and 55 still pass, 34 and 56 do not.
  for (const auto& [length, valid] :
       std::vector<std::pair<int, bool>>{{34, false}, {35, true}, {55, true}, {56, false}}) {
    s.UserSignature = std::string(static_cast<std::size_t>(length), 'k');
    // Starts with leftover text to prove that success empties the message. Otherwise a caller
    // reusing one string would show an old error.
    msg = "stale";
    EXPECT_EQ(s.ValidateSignature(s.UserSignature, msg), valid) << length;
    EXPECT_EQ(msg, valid ? "" : "Please provide a valid user signature !") << length;
  }
}

TEST_F(TSKSettingsTest, MatchesTheBrandInTheBundleIdentifierCaseSensitively) {
  struct Case {
    Brands brand;
    const char* identifier;
    bool valid;
  };
  // The lower-case brand name must appear in the identifier exactly as written; what stands before
  // it is free, as "org.calvix.game" shows. The brand value 4 is refused even though its
  // identifier contains that digit, so a number never stands in for a name.
  for (const Case& c : std::vector<Case>{{Brands::Wendrake, "com.wendrake.suds", true},
                                         {Brands::Wendrake, "com.Wendrake.suds", false},
                                         {Brands::Pondera, "com.wendrake.suds", false},
                                         {Brands::Calvix, "org.calvix.game", true},
                                         {Brands::Wendrake, "", false},
                                         {static_cast<Brands>(4), "com.4.suds", false}})
    EXPECT_EQ(TSKSettings::IsBundleIDValid(c.brand, c.identifier), c.valid) << c.identifier;

  UseResources(nullptr);
  std::string msg;
  TSKSettings other;
  other.Brand = Brands::Wendrake;  // the check reads the shared instance's brand, not this one's
  // The shared instance still has the default brand Pondera, which does not occur in the
  // identifier. The brand Wendrake set on this object would have passed.
  EXPECT_FALSE(other.ValidateBundleIdentifier("", msg));
  EXPECT_EQ(msg, "Please enter a valid bundle identifier in PlayerSettings !");
  // Changing only the shared instance turns the same call on the same object into a success.
  TSKSettings::Instance().Brand = Brands::Wendrake;
  EXPECT_TRUE(other.ValidateBundleIdentifier("", msg));
  EXPECT_EQ(msg, "");
}

TEST_F(TSKSettingsTest, ChecksTheMetaDataWithItsMessages) {
  const TSKSettings s;
  struct Case {
    const char* what;
    std::function<bool(std::string&)> check;
    const char* message;  // "" when valid
  };
  // The two ad lists follow different rules. Interstitials are refused for a name containing
  // "Blank" but may have a missing entry; videos are refused for a missing entry, but their names
  // are not looked at. Both must have at least one entry.
  const std::vector<Case> cases = {
      {"apple id empty", [&](std::string& m) { return s.ValidateAppleID("", m); },
       "Please enter the Apple ID in the native services settings under Application Settings > iOS > Store Id !"},
      {"apple id", [&](std::string& m) { return s.ValidateAppleID("1600000012", m); }, ""},
      {"no icon", [&](std::string& m) { return s.VerifyIcon(std::nullopt, m); },
       "Please copy this game's Icon in Assets/_Meta/Icon"},
      {"blank icon", [&](std::string& m) { return s.VerifyIcon("BlankIcon", m); },
       "Please delete Blank file and copy this game's Icon in Assets/_Meta/Icon"},
      {"icon, Blank test is case-sensitive", [&](std::string& m) { return s.VerifyIcon("blankish", m); }, ""},
      {"empty statement", [&](std::string& m) { return s.VerifyStatements("", m); },
       "Promo text statement cannot be empty !"},
      {"statement", [&](std::string& m) { return s.VerifyStatements("Wash!", m); }, ""},
      {"no interstitials", [&](std::string& m) { return s.VerifyInterstitialAds({}, m); },
       "Please copy this game's Interstitial Ads in Assets/_Meta/Interstitial"},
      {"blank interstitial",
       [&](std::string& m) {
         // The blank file stands second, so a check that stopped after the first entry would miss
         // it.
         return s.VerifyInterstitialAds({"Ad1", "Blank"}, m);
       },
       "Please delete Blank files and copy this game's Interstitial Ads in Assets/_Meta/Interstitial"},
      {"missing interstitial entry",
       [&](std::string& m) {
         return s.VerifyInterstitialAds({"Ad1", std::nullopt}, m);
       },
       ""},
      {"no videos", [&](std::string& m) { return s.VerifyVideoAds({}, m); },
       "Please copy this game's Video in Assets/_Meta/Video"},
      {"missing video entry",
       [&](std::string& m) {
         // The same shape of list passes for interstitials above, but an empty video entry counts
         // as a blank file.
         return s.VerifyVideoAds({"Clip", std::nullopt}, m);
       },
       "Please delete Blank files and copy this game's Video in Assets/_Meta/Video"},
      {"videos are not tested by name", [&](std::string& m) { return s.VerifyVideoAds({"BlankClip"}, m); }, ""},
  };
  for (const Case& c : cases) {
    // Leftover text again, so the cases with an empty expected message show that a passing check
    // clears it.
    std::string message = "stale";
    const bool valid = c.check(message);
    // An empty expected message stands for a valid input, so one column of the table gives both
    // the result and the text.
    EXPECT_EQ(valid, *c.message == 0) << c.what;
    EXPECT_EQ(message, c.message) << c.what;
  }
}

}  // namespace
