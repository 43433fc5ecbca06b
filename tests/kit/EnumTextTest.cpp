// Text forms of the shared and kit enumerations, and the {"Data": [...]} list wrapper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/JsonHelper.h"
#include "common/SharedTypes.h"
#include "common/SharedUtils.h"
#include "common/TessalyTypes.h"

using namespace PelkoInteractive;
using namespace PelkoInteractive::Shared;
using namespace PelkoInteractive::Tessaly;

namespace {

// Every declared value: its integer, its exact name, and the name parsing back to it.
template <class E> void ExpectTable(const std::vector<std::pair<int, const char*>>& expected) {
  // Equal counts, together with a match for each expected pair, leave no room for an extra entry
  // in the table. A failed ASSERT returns from this helper only, so the caller goes on to check
  // the remaining enumerations.
  ASSERT_EQ(std::size(EnumTable<E>::entries), expected.size());
  for (const auto& [value, name] : expected) {
    const E e = static_cast<E>(value);
    EXPECT_EQ(EnumName(e), name) << value;
    EXPECT_EQ(ParseEnum<E>(name), e) << name;
    // With true as the second argument a decimal number parses as well: for Brands both "Calvix"
    // and "1" give the value 1.
    EXPECT_EQ(ParseEnum<E>(std::to_string(value), true), e) << value;
  }
}

// Adding, removing, renaming or renumbering a declared value makes its list here fail, so the
// declaration and the list have to change together. The order inside a list is not checked, since
// each pair is looked up by its value.
TEST(EnumText, GivesEveryEnumerationItsExactValuesAndNames) {
  ExpectTable<Brands>({{0, "Pondera"}, {1, "Calvix"}, {2, "Orlume"}, {3, "Wendrake"}});
  ExpectTable<Platforms>({{0, "Google"}, {1, "Apple"}, {2, "Amazon"}, {3, "UDP"}});
  ExpectTable<ProjectCategory>({{0, "Action"},
                                {1, "Adventure"},
                                {2, "Arcade"},
                                {3, "Board"},
                                {4, "Card"},
                                {5, "Casino"},
                                {6, "Casual"},
                                {7, "Education"},
                                {8, "Music"},
                                {9, "Puzzle"},
                                {10, "Racing"},
                                {11, "RolePlaying"},
                                {12, "Simulation"},
                                {13, "Sports"},
                                {14, "Strategy"},
                                {15, "Trivia"},
                                {16, "Word"}});
  ExpectTable<PlacementTypes>({{0, "Network"}, {1, "CrossPromo"}, {2, "Both"}});
  // The highest value is 6, which makes 7 the first number too high in the refusal test below.
  ExpectTable<PlacementNames>({{0, "MainMenu"},
                               {1, "LevelSelection"},
                               {2, "PlayerSelection"},
                               {3, "LoadingScreen"},
                               {4, "PauseScreen"},
                               {5, "LevelComplete"},
                               {6, "LevelFailed"}});
  // The values start at 1, so 0 is undeclared; two later tests depend on that gap.
  ExpectTable<AdTypes>({{1, "ICON"}, {2, "INTERSTITIAL"}, {3, "NATIVE"}, {4, "VIDEO"}, {5, "BANNER"}, {6, "REWARDED"}});
  ExpectTable<Orientation>({{0, "Landscape"}, {1, "Portrait"}});
  ExpectTable<SharedUtils::SyncTypes>({{0, "Project"},
                                       {1, "Icon"},
                                       {2, "Interstitial"},
                                       {3, "Placements"},
                                       {4, "IdFetch"},
                                       {5, "NetworkData"},
                                       {6, "Video"},
                                       {7, "CPId"}});
  ExpectTable<Scenes>(
      {{0, "SplashScreen"}, {1, "MainMenu"}, {2, "LoadingScreen"}, {3, "PlayerSelection"}, {4, "GamePlay"}});
  ExpectTable<SoundType>({{0, "GameSplash"},
                          {1, "MenusMusic"},
                          {2, "GamePlayMusic"},
                          {3, "LevelComplete"},
                          {4, "LevelFailed"},
                          {5, "ButtonPressed"},
                          {6, "CountDown"},
                          {7, "VirtualItemPurchased"}});
  ExpectTable<ItemPurchaseTypes>({{0, "None"}, {1, "LevelBased"}, {2, "VirtualItem"}});
  ExpectTable<CurrencyTypes>({{0, "Coins"}, {1, "Other"}});
  ExpectTable<RewardMultipliers>({{0, "Level"}, {1, "Score"}});
  ExpectTable<CampaignType>(
      {{0, "LocalCampaign"}, {1, "BrandCampaign"}, {2, "CategoryCampaign"}, {3, "UniversalCampaign"}});
}

TEST(EnumText, RefusesOtherCasesUndeclaredValuesAndLooseNumbers) {
  // The flag is passed on as the decimal argument. The number-like texts set it to true, so that
  // they are refused for what they say and not because numbers are switched off: 7 and -1 lie just
  // outside 0 to 6, while "5x" and "0x5" contain a valid 5 but are not plain decimals. The names
  // differ from LevelFailed only in case or by a leading space.
  const std::vector<std::pair<const char*, bool>> texts = {{"levelfailed", false},
                                                           {"LEVELFAILED", false},
                                                           {" LevelFailed", false},
                                                           {"7", true},
                                                           {"-1", true},
                                                           {"5x", true},
                                                           {"", true},
                                                           {"0x5", true}};
  for (const auto& [text, decimal] : texts)
    EXPECT_FALSE(ParseEnum<PlacementNames>(text, decimal).has_value()) << '"' << text << '"';
  // The value 5 is declared, so only the missing flag can be the reason for this refusal.
  EXPECT_FALSE(ParseEnum<PlacementNames>("5").has_value()) << "decimal only when asked for";
  EXPECT_FALSE(ParseEnum<AdTypes>("0", true).has_value()) << "AdTypes has no value 0";
}

TEST(EnumText, WritesAnUndeclaredValueAsItsNumber) {
  // Brands ends at 3, so 7 has no name and the number itself is written.
  EXPECT_EQ(EnumText(static_cast<Brands>(7)), "7");
  EXPECT_EQ(EnumText(Brands::Wendrake), "Wendrake");
  EXPECT_FALSE(IsDefined(static_cast<AdTypes>(0)));
}

TEST(JsonHelper, ReadsAndWritesListsInTheDataWrapper) {
  const std::vector<MediationData> keys = {{"key-g", "Google"}, {"key-a", "Apple"}};
  const std::string text = JsonHelper::ToJson(keys);
  // The exact comparison fixes the order of the keys, the order of the elements and the absence of
  // spaces in the compact form.
  EXPECT_EQ(text,
            R"({"Data":[{"MediationKey":"key-g","Platform":"Google"},{"MediationKey":"key-a","Platform":"Apple"}]})");
  EXPECT_EQ(JsonHelper::FromJson<MediationData>(text), keys);
  // The search text holds a line break and four spaces, so it matches only if the key stands
  // indented on a line of its own.
  EXPECT_NE(JsonHelper::ToJson(keys, true).find("\n    \"Data\""), std::string::npos) << "pretty print indents";

  // An empty list is a valid answer and gives an empty vector, unlike the missing or mistyped list
  // in the next test.
  EXPECT_TRUE(JsonHelper::FromJson<AdPlacementsServer>(R"({"Data": []})").empty());
  const auto placements = JsonHelper::FromJson<AdPlacementsServer>(
      R"({"Data":[{"Placement":"LevelFailed","PlacementType":"Both","Use":1}]})");
  // Placement and type stay plain text in this struct; they are not turned into enumeration values
  // on reading.
  EXPECT_EQ(placements, (std::vector<AdPlacementsServer>{{"LevelFailed", "Both", 1}}));
}

TEST(JsonHelper, RefusesAnswersThatAreNotAList) {
  // Brackets nested 100000 deep are well-formed JSON, yet code that recurses once per level could
  // run out of stack on them. The reader has to answer with an exception instead.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The texts fail at successive depths: no JSON at all, an object without Data, Data that is an
  // object, a list without the wrapper, an element whose Use is text, and an element that is no
  // object. The deep nesting is tried both as the whole text and inside the wrapper, where the
  // outer shape looks right.
  for (const std::string& text :
       {std::string(""), std::string("sorry"), std::string("{}"), std::string(R"({"Data": {}})"), std::string("[1,2]"),
        std::string(R"({"Data":[{"Use":"yes"}]})"), std::string(R"({"Data":[3]})"), deep, R"({"Data":[)" + deep + "]}"})
    EXPECT_ANY_THROW(JsonHelper::FromJson<AdPlacementsServer>(text)) << text.substr(0, 40);
}

}  // namespace
