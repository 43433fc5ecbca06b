// The main menu: first opening, rate and share by store, the info menu, settings and reset.
#include <gtest/gtest.h>

#include "KitPanelsSupport.h"
#include "common/TSKSettings.h"
#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_SaveSystem.h"

using namespace PelkoInteractive::Tessaly;
using PelkoInteractive::Shared::Platforms;

// Exercises the main menu through its own methods and its buttons, then looks for the effect
// outside it: native dialogs, the clipboard, traced links, the time scale and the saved progress
// file. Each test builds the panels first, since that sets menu and ui. Where a dialog asks
// something, the test plays the user with Answer, and what happens next depends on the button
// named.
class MainMenuTest : public flowtest::PanelsTest {};

TEST_F(MainMenuTest, OpeningClearsFirstLaunchOnlyTheFirstTimeAndHidesSettingsAndExit) {
  BuildPanels();
  GameManager& gm = GameManager::Instance();
  EXPECT_FALSE(gm.FirstLaunch);
  EXPECT_FALSE(menu->SettingsScreen->activeSelf());
  EXPECT_FALSE(menu->ExitScreen->activeSelf());
  gm.FirstLaunch = true;  // as if something set it again: only the first opening clears it
  menu->OpenExitScreen();
  // Switching from the main menu to itself opens it afresh, so the exit screen shown just before
  // has to be hidden again.
  ui->TogglePanels(ui->MainMenu.get(), ui->MainMenu.get());
  EXPECT_FALSE(gm.FirstLaunch);
  EXPECT_FALSE(menu->ExitScreen->activeSelf()) << "every opening hides the exit screen";
}

TEST_F(MainMenuTest, RatesThroughTheStoresOwnWay) {
  struct Case {
    Platforms platform;
    int prompts;
    int urls;
  };
  // Google and Apple ask through one native dialog, Amazon opens its link instead, and UDP does
  // neither.
  for (const Case c : {Case{Platforms::Google, 1, 0}, Case{Platforms::Apple, 1, 0}, Case{Platforms::Amazon, 0, 1},
                       Case{Platforms::UDP, 0, 0}}) {
    SCOPED_TRACE(PelkoInteractive::EnumText(c.platform));
    GameManager::ResetInstance();
    // A prompt from the case before is left unanswered, so the native services are replaced to
    // keep it out of this case's count.
    sdk::SetNative(nullptr);
    // Resetting first destroys the old world before the new one is constructed; the assignment
    // alone would have both alive for a moment.
    world.reset();
    world = std::make_unique<engine::World>();
    BuildPanels();
    TSKSettings::Instance().Platform = c.platform;
    TSKSettings::Instance().RateUs_Amazon = "https://www.example.com/suds-amazon";
    // The trace spans all four cases, so only the difference counts for this one.
    const auto urlsBefore = trace.Of("url").size();
    menu->RateGame();
    EXPECT_EQ(static_cast<int>(Native().dialogs().size()), c.prompts);
    EXPECT_EQ(static_cast<int>(trace.Of("url").size() - urlsBefore), c.urls);
    if (c.urls) {
      EXPECT_EQ(trace.Of("url").back()["url"], "https://www.example.com/suds-amazon");
    }
  }
}

TEST_F(MainMenuTest, SharesTheProductNameStoreAndMessageAndThanksOnlyWhenShared) {
  BuildPanels();
  menu->ShareMessage = "Wash with me!";
  struct Case {
    Platforms platform;
    const char* text;
  };
  for (const Case c : {Case{Platforms::Google, "Suds - Google Store \nWash with me!"},
                       Case{Platforms::Apple, "Suds - Apple Store \nWash with me!"},
                       Case{Platforms::Amazon, "Suds - Amazon Store \nWash with me!"},
                       Case{Platforms::UDP, "Suds - UDP Store \nWash with me!"}}) {
    SCOPED_TRACE(c.text);
    TSKSettings::Instance().Platform = c.platform;
    menu->ShareGame();
    EXPECT_EQ(Native().lastClipboardText(), std::string(c.text) + "\n" + TSKSettings::GetRateUsURL());
    ASSERT_TRUE(Native().Answer(sdk::DesktopNativeServices::kCloseButton));
    EXPECT_FALSE(Native().HasOpenDialog()) << "closing the sheet thanks nobody";
  }
  // The platform is still UDP from the last case; this time the sheet is answered as shared.
  menu->ShareGame();
  ASSERT_TRUE(Native().Answer(sdk::DesktopNativeServices::kSharedButton));
  ASSERT_EQ(Native().dialogs().size(), 1u);
  EXPECT_EQ(Native().dialogs()[0].title, "Share Successfull");
  EXPECT_EQ(Native().dialogs()[0].message, "Thank you for sharing our game.");
  EXPECT_EQ(Native().dialogs()[0].buttons, std::vector<std::string>{"Ok"});
}

TEST_F(MainMenuTest, TheInfoButtonOpensAndClosesTheInfoMenu) {
  BuildPanels();
  // The info menu folds by its vertical scale: 1 is open, 0 is closed, and 0.6 seconds outlasts
  // the movement.
  engine::Transform& info = *menu->animMenu;
  menu->InfoButton();
  Run(0.6);
  EXPECT_TRUE(menu->opening);
  EXPECT_FLOAT_EQ(info.localScale().y, 1.0f);
  menu->InfoButton();
  Run(0.6);
  EXPECT_FALSE(menu->opening);
  EXPECT_FLOAT_EQ(info.localScale().y, 0.0f);
}

TEST_F(MainMenuTest, PlayClosesTheInfoMenuAndOpensTheGameplayPanel) {
  BuildPanels();
  menu->InfoButton();
  Run(0.6);
  ASSERT_TRUE(Click("PlayButton"));
  Run(0.6);
  EXPECT_FALSE(menu->opening);
  EXPECT_FLOAT_EQ(menu->animMenu->localScale().y, 0.0f);
  EXPECT_TRUE(ui->GamePlay->activeSelf());
  EXPECT_FALSE(ui->MainMenu->activeSelf());
}

TEST_F(MainMenuTest, TheSettingsScreenPausesTheWorldUntilSaved) {
  BuildPanels();
  ASSERT_TRUE(Click("SettingsButton"));
  EXPECT_TRUE(menu->SettingsScreen->activeSelf());
  // Paused means a hundredth of normal speed here, not zero.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.01f);
  ASSERT_TRUE(Click("SaveSettingsButton"));
  EXPECT_FALSE(menu->SettingsScreen->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(MainMenuTest, ResetLeavesAFreshProgressFile) {
  BuildPanels();
  SaveData::Instance->Level = 9;
  SaveData::Instance->Coins = 120;
  SaveData::Instance->PlayersData = {PlayerData(true), PlayerData(false)};
  // Writes the used record to disk first, so the fresh values read below must come from the reset.
  TSK_SaveSystem::SaveProgress();
  menu->ResetGame();
  const auto file = SavedFile(persistent);
  EXPECT_EQ(file["Level"], 1);
  EXPECT_EQ(file["Coins"], 0);
  EXPECT_TRUE(file["PlayersData"].empty());
  EXPECT_EQ(SaveData::Instance->Level, 1);
}

TEST_F(MainMenuTest, TheInfoMenusResetAsksFirstAndOnlyItsResetButtonWipesTheProgress) {
  BuildPanels();
  menu->InfoButton();
  world->Step(0.6);
  SaveData::Instance->Level = 9;
  TSK_SaveSystem::SaveProgress();
  // Cancel goes first: the second round then finds level 9 still in the file, which proves that
  // Cancel kept it, before Reset brings it to 1.
  for (const char* answer : {"Cancel", "Reset"}) {
    SCOPED_TRACE(answer);
    ASSERT_TRUE(world->ui().Click(*world, "ResetButton"));
    ASSERT_EQ(Native().dialogs().size(), 1u);
    EXPECT_EQ(Native().dialogs()[0].buttons, (std::vector<std::string>{"Reset", "Cancel"}));
    EXPECT_EQ(SavedFile(persistent)["Level"], 9) << "nothing is lost before the answer";
    ASSERT_TRUE(Native().Answer(answer));
  }
  EXPECT_EQ(SavedFile(persistent)["Level"], 1);
  EXPECT_EQ(SaveData::Instance->Level, 1);
}
