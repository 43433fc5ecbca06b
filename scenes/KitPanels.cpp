// The kit's part of the "GamePlay" scene: the interface controller and its three panel groups.
// Buttons that leave a screen carry "Back" or "Close" in their names: the window's back key
// (Escape) presses the topmost such button.
//
// Sections: scene values of the gameplay controller · small display components · main menu and
// settings · player selection · gameplay panel · assembly.
#include <cmath>
#include <functional>
#include <string>

#include "gameplay/LevelRules.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_GamePlay.h"
#include "kit/TSK_GameSettings.h"
#include "kit/TSK_Initializer.h"
#include "kit/TSK_InterfaceController.h"
#include "kit/TSK_MainMenu.h"
#include "kit/TSK_StoreManager.h"
#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/UI.h"
#include "platform/engine/Visibility.h"
#include "scenes/KitScenes.h"
#include "scenes/KitSounds.h"
#include "scenes/KitWidgets.h"
#include "scenes/LevelEndTally.h"
#include "scenes/LevelEndText.h"
#include "scenes/PanelLayout.h"

namespace scenes {

namespace {

using namespace PelkoInteractive::Tessaly;
using namespace widgets;

// --- Scene values of the gameplay controller ----------------------------------------------
// The level starts at the player's first touch (the HUD's tap prompt), so no start counter;
// the game has no score of its own; every completed level is the next level (no sub-levels,
// which with the kit's rule needs TotalSubLevels = 0); a won level pays 10 coins per level
// number on top of the stars; a short pause before the dialogue lets the last plate and the
// HUD's statistics be seen; the first rate prompt comes after the third completed level, then
// every fifth.
void ApplyGameValues(TSK_GamePlay& gc) {
  gc.EnableStartCounter = false;
  gc.EnableScoring = false;
  gc.EnableSublevelSystem = false;
  gc.TotalSubLevels = 0;
  gc.EnableRewardSystem = true;
  gc.GameReward.RewardType = CurrencyTypes::Coins;
  gc.GameReward.BaseAmount = 10;
  gc.GameReward.EnableRewardMultiplier = true;
  gc.GameReward.MultiplierCondition = RewardMultipliers::Level;
  gc.EnableReviveSystem = true;
  gc.ReviveCountdown = 5;
  gc.RateCounter = 5;
  gc.FirstRateDisplayInterval = 3;
  gc.AfterRatingDisplayInterval = 10;
  gc.GameWinDelay = 1.0f;
  gc.GameLooseDelay = 1.0f;
  gc.LevelWinCounter = 3;
  gc.LevelLooseCounter = 3;
}

// --- Small display components ---------------------------------------------------------------

// Shows the stored level and coins on the menu.
class ProgressLabel : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  void Update() override {
    const SaveData* save = SaveData::Instance.get();
    if (!text || !save) return;
    text->text = "Level " + std::to_string(save->Level) + "     Coins " + std::to_string(save->Coins);
  }
};

// The level-end dialogue's main button reads "Next level" after a win and "Try again" after a
// fail.
class LevelEndLabel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> completeBanner;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Image> icon;
  void Update() override {
    const bool won = completeBanner && completeBanner->activeSelf();
    if (label) label->text = won ? "Next level" : "Try again";
    if (icon) icon->sprite.name = won ? "Icon Play" : "Icon Retry";
  }
};

// A toggle button's label and shade follow its icon picture ("...On..." or "...Off...").
class ToggleCaption : public engine::Component {
 public:
  std::string caption;
  void Update() override {
    auto* image = GetComponent<engine::Image>();
    auto* label = GetComponentInChildren<engine::Text>();
    if (!image || !label) return;
    const bool off = image->sprite.name.find("Off") != std::string::npos;
    const bool on = image->sprite.name.find("On") != std::string::npos;
    label->text = caption + (off ? ": off" : on ? ": on" : "");
    image->color = off ? kGrey : kBlue;
  }
};

// The level-end card's reading of the result: the cleanliness in per cent as its gauge fills; on
// a win the grade as a medal and a word (kept apart from the stars, which are pick-ups paid in
// coins), on a fail the reason in one line.
class LevelEndSummary : public engine::Component {
 public:
  engine::Ref<engine::Image> gauge, medal;
  engine::Ref<engine::Text> percent, grade, gradeCaption, starCoins, failReason;
  void Update() override {
    const gameplay::UIManager* hud = gameplay::UIManager::Instance();
    if (!hud) return;
    const auto& r = hud->result;
    const float shown = gauge ? gauge->fillAmount : r.percentage;
    // Rounded down: a plate with one spot left is not "100%". A fall has no cleanliness to show.
    if (percent)
      percent->text = r.fell ? "\u2013" : std::to_string(static_cast<int>(std::floor(shown * 100 + 1e-3f))) + "%";
    const int stars = gameplay::rules::Grade(r.percentage);
    const LevelEndGrade g = GradeOf(stars);
    if (medal) {
      medal->gameObject().SetActive(stars > 0);
      medal->color = g.colour;
    }
    if (grade) {
      grade->text = g.word;
      grade->color = g.ink;
    }
    if (gradeCaption) gradeCaption->text = g.caption;
    if (failReason) failReason->text = stars > 0 ? "" : FailReason(r.fell, r.percentage);
    if (starCoins)
      starCoins->text = stars > 0 && r.starsCollected > 0 ? "+ " + std::to_string(r.starsCollected) + " for stars" : "";
  }
};

engine::Canvas& PanelCanvas(engine::GameObject& group, const std::string& name, int order) {
  engine::GameObject& root = engine::GameObject::Create(name, &group.transform());
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingOrder = order;
  root.AddComponent<engine::RectTransform>().Stretch();
  return canvas;
}

// A card centred in parent that scales down to fit the window.
engine::Image& FittedCard(const std::string& name, engine::Transform* parent, engine::Vector2 size) {
  engine::Image& card = Card(name, parent, {0, 0}, size);
  card.gameObject().AddComponent<PanelLayout>().Card(size);
  return card;
}

// --- Main menu and settings -------------------------------------------------------------------

engine::GameObject& BuildSettingsPanel(engine::Transform* parent) {
  engine::GameObject& panel = Panel("SettingsPanel", parent);
  panel.AddComponent<engine::Image>().color = {0, 0, 0, 0.45f};  // modal shade
  auto& settings = panel.AddComponent<TSK_GameSettings>();
  engine::Transform* card = &FittedCard("SettingsCard", &panel.transform(), {600, 760}).transform();
  Label("SettingsTitle", card, "Settings", {0, 320}, {500, 70}, 44);

  auto slider = [&](const char* name, const char* text, float y, void (TSK_GameSettings::*fn)()) {
    Label(std::string(name) + "Label", card, text, {0, y + 55}, {500, 40}, 28);
    engine::RectTransform& r = Box(name, card, {0, y}, {480, 40});
    r.gameObject().AddComponent<engine::Image>().color = kGrey;
    auto& s = r.gameObject().AddComponent<engine::Slider>();
    s.minValue = TSK_GameSettings::kSilent;
    s.maxValue = TSK_GameSettings::kFull;
    s.onValueChanged.AddListener(settings, [&settings, fn](float) { (settings.*fn)(); });
    return &s;
  };
  settings.MusicSlider = slider("MusicSlider", "Music", 170, &TSK_GameSettings::SetMusicVolume);
  settings.SFXSlider = slider("SFXSlider", "Sound effects", 30, &TSK_GameSettings::SetSFXVolume);

  engine::Button& sound = MakeButton("SoundToggle", card, "Sound", {-130, -110}, {220, 100}, kBlue, settings,
                                     [&settings] { settings.ToggleSound(); });
  engine::Button& vibrate = MakeButton("VibrateToggle", card, "Vibrate", {130, -110}, {220, 100}, kBlue, settings,
                                       [&settings] { settings.ToggleVibrate(); });
  settings.sound = sound.GetComponent<engine::Image>();
  settings.vibrate = vibrate.GetComponent<engine::Image>();
  auto sprite = [](const char* name) {
    engine::Sprite s;
    s.name = name;
    return s;
  };
  settings.soundSprite = {sprite("SoundOffButton"), sprite("SoundOnButton")};
  settings.vibrateSprite = {sprite("VibrateOffButton"), sprite("VibrateOnButton")};
  sound.gameObject().AddComponent<ToggleCaption>().caption = "Sound";
  vibrate.gameObject().AddComponent<ToggleCaption>().caption = "Vibrate";

  MakeButton("SaveSettingsButton", card, "Save", {-130, -280}, {220, 100}, kGreen, settings,
             [&settings] { settings.SaveSettings(); });
  MakeButton("DiscardAndCloseButton", card, "Discard", {130, -280}, {220, 100}, kRed, settings,
             [&settings] { settings.DiscardSettings(); });
  return panel;
}

engine::GameObject& BuildMainMenu(engine::GameObject& group) {
  auto& menu = group.AddComponent<TSK_MainMenu>();
  menu.ShareMessage = "Can you wash every plate spotless? Come and try!";
  engine::Transform* ui = &PanelCanvas(group, "MainMenuCanvas", 10).transform();
  // One column in portrait; in landscape the title, progress and info menu on the left and the
  // buttons on the right.
  PanelLayout& layout = MakeFrame("MainMenuLayout", ui, {670, 1200}, {1240, 660});
  engine::Transform* frame = &layout.transform();

  layout.Move(*Label("GameTitle", frame, "Suds", {0, 420}, {340, 160}, 104, engine::colors::white).rectTransform(),
              {-310, 170});
  // The house-ad icon's and video's places: beside the title in portrait; in landscape the icon
  // left of the title and the video under the progress line, clear of the info menu.
  layout.Move(Box(kHouseAdIconSlot, frame, {-252, 440}, {150, 200}), {-558, 205});
  layout.Move(Box(kHouseAdVideoSlot, frame, {252, 440}, {150, 130}), {-310, -52});
  auto& progress = group.AddComponent<ProgressLabel>();
  progress.text = &Label("ProgressText", frame, "", {0, 300}, {600, 50}, 30, engine::colors::white);
  layout.Move(*progress.text->rectTransform(), {-310, 40});

  auto button = [&](const char* name, const char* text, const char* icon, engine::Vector2 at, engine::Vector2 size,
                    engine::Color c, engine::Vector2 landscape, std::function<void()> fn) {
    engine::Button& b = MakeButton(name, frame, text, at, size, c, menu, std::move(fn));
    AddIcon(b, icon);
    layout.Move(*b.GetComponent<engine::RectTransform>(), landscape);
  };
  auto call = [&menu](void (TSK_MainMenu::*fn)()) { return [&menu, fn] { (menu.*fn)(); }; };
  button("PlayButton", "Play", "Icon Play", {0, 40}, {420, 140}, kGreen, {310, 230}, call(&TSK_MainMenu::PlayGame));
  button("PlayerSelectionButton", "Washers", "Icon Brush", {-110, -120}, {200, 100}, kBlue, {200, 90},
         call(&TSK_MainMenu::PlayerSelection));
  button("StoreButton", "Shop", "Icon Bag", {110, -120}, {200, 100}, kBlue, {420, 90}, [] {
    if (TSK_StoreManager* store = TSK_StoreManager::Instance()) store->OpenStore(true);
  });
  button("SettingsButton", "Settings", "Icon Gear", {-110, -250}, {200, 90}, kBlue, {200, -40},
         call(&TSK_MainMenu::OpenSettingsScreen));
  button("InfoButton", "More", "Icon Dots", {110, -250}, {200, 90}, kBlue, {420, -40}, call(&TSK_MainMenu::InfoButton));
  button("ExitButton", "Quit", "Icon Power", {0, -350}, {200, 80}, kGrey, {310, -160},
         call(&TSK_MainMenu::OpenExitScreen));

  // The info menu opens by its vertical scale (closed at start), growing up from its bottom edge.
  engine::Image& info = Card("InfoMenu", frame, {0, -600}, {640, 200});
  info.rectTransform()->pivot = {0.5f, 0.0f};
  info.transform().SetLocalScale({1, 0, 1});
  layout.Move(*info.rectTransform(), {-310, -320});
  menu.animMenu = &info.transform();
  struct Item {
    const char* name;
    const char* text;
    void (TSK_MainMenu::*fn)();
  };
  // Reset asks first: it is one tap from the social buttons.
  const Item items[] = {
      {"ShareButton", "Share", &TSK_MainMenu::ShareGame},
      {"RateButton", "Rate", &TSK_MainMenu::RateGame},
      {"MoreGamesButton", "Games", &TSK_MainMenu::OpenMoreGames},
      {"PrivacyButton", "Privacy", &TSK_MainMenu::PrivacyDialogue},
      {"FacebookButton", "Facebook", &TSK_MainMenu::Facebook},
      {"InstagramButton", "Instagram", &TSK_MainMenu::Instagram},
      {"YoutubeButton", "Videos", &TSK_MainMenu::Youtube},
      {"ResetButton", "Reset", &TSK_MainMenu::AskResetGame},
  };
  for (int i = 0; i < 8; ++i) {
    const float x = -225 + 150 * (i % 4), y = i < 4 ? 45 : -45;
    auto fn = items[i].fn;
    MakeButton(items[i].name, &info.transform(), items[i].text, {x, y}, {140, 80}, kBlue, menu,
               [&menu, fn] { (menu.*fn)(); });
  }
  MakeButton("CloseInfoButton", &info.transform(), "x", {290, 115}, {50, 50}, kGrey, menu,
             [&menu] { menu.DisableInfo(); });

  engine::GameObject& exitScreen = Panel("ExitScreen", ui);
  exitScreen.AddComponent<engine::Image>().color = {0, 0, 0, 0.45f};
  engine::Transform* exitCard = &FittedCard("ExitCard", &exitScreen.transform(), {560, 360}).transform();
  Label("ExitText", exitCard, "Leave the game?", {0, 80}, {500, 80}, 38);
  MakeButton("ExitYesButton", exitCard, "Quit", {-120, -80}, {200, 90}, kRed, menu, [&menu] { menu.ExitGame(); });
  MakeButton("ExitBackButton", exitCard, "Stay", {120, -80}, {200, 90}, kGreen, menu,
             [&menu] { menu.CloseExitScreen(); });
  menu.ExitScreen = &exitScreen;

  menu.SettingsScreen = &BuildSettingsPanel(ui);
  exitScreen.SetActive(false);
  menu.SettingsScreen->SetActive(false);
  return group;
}

// --- Player selection ---------------------------------------------------------------------------

void BuildPlayerSelection(engine::GameObject& group) {
  BuildPlayerSelectionPanel(group, &PanelCanvas(group, "PlayerSelectionCanvas", 10).transform());
}

// --- Gameplay panel ------------------------------------------------------------------------------

// The result part of the level-end card, with the HUD's statistics widgets in it: the
// cleanliness gauge with the percentage, the grade, the cleanliness bar with its pass mark and
// the stars counter.
LevelEndSummary& BuildLevelResult(engine::Transform& card, engine::GameObject& dialogue, LevelEndTally& tally,
                                  const KitPanelsSetup& setup) {
  gameplay::UIManager* hud = setup.hud ? setup.hud->GetComponent<gameplay::UIManager>() : nullptr;
  auto& summary = dialogue.AddComponent<LevelEndSummary>();
  engine::GameObject* stats = hud ? hud->levelStats.get() : nullptr;
  if (!stats) return summary;
  stats->transform().SetParent(&card, false);
  if (auto* r = stats->GetComponent<engine::RectTransform>()) r->Stretch();
  engine::Transform* s = &stats->transform();
  summary.gauge = hud->stars;
  summary.percent = &Label("PercentText", s, "0%", {-170, 52}, {160, 56}, 44);
  Label("CleanCaption", s, "clean", {-170, 10}, {160, 32}, 24);
  auto& medal = Card("GradeMedal", s, {0, 62}, {56, 56});
  medal.sprite.name = "Medal Circle";
  summary.medal = &medal;
  summary.grade = &Label("GradeText", s, "", {160, 62}, {230, 60}, 38);
  summary.grade->alignment = engine::TextAnchor::MiddleLeft;
  summary.gradeCaption = &Label("GradeCaption", s, "", {120, 10}, {300, 40}, 24);
  summary.failReason = &Label("FailReason", s, "", {0, 150}, {560, 44}, 30, kRed);
  const float passX = -250 + 500 * gameplay::rules::kPassMark;
  Card("PassMarkTick", s, {passX, -95}, {6, 44}, kInk).sprite.name = "";
  Label("PassMarkText", s, "Pass mark " + std::to_string(static_cast<int>(gameplay::rules::kPassMark * 100)) + "%",
        {0, -135}, {500, 36}, 24);
  Label("StarsCaption", s, "\u2605 stars", {-200, -190}, {180, 50}, 34, {0.95f, 0.65f, 0.05f, 1}).alignment =
      engine::TextAnchor::MiddleRight;
  // A slot for each star the level laid, the collected ones popping in over theirs; the card
  // counts the HUD's stars counter in step with them.
  for (int i = 0; i < 10; ++i) {
    engine::Image& slot = Card("StarSlot" + std::to_string(i), s, {0, -190}, {36, 36}, tally.slotColour);
    slot.sprite.name = "Star";
    slot.raycastTarget = false;
    engine::Image& star = Card("Star", &slot.transform(), {0, 0}, {40, 40}, tally.starColour);
    star.sprite.name = "Star";
    star.raycastTarget = false;
    tally.stars.push_back(&star);
  }
  tally.rowCentre = 15;
  if (hud->cleanlinessTxt) {
    hud->cleanlinessTxt->rectTransform()->anchoredPosition = {230, -190};
    tally.starCount = hud->cleanlinessTxt;
    hud->cleanlinessTxt = nullptr;
  }
  return summary;
}

// The revive offer after a fall, in place of the level-end content: a count-down, "Revive" with
// the video mark, and "No thanks" (its name lets the back key turn the offer down).
void BuildReviveOffer(engine::GameObject& dialogue, TSK_GamePlay& gc) {
  engine::Image& card = FittedCard("ReviveOffer", &dialogue.transform(), {560, 620});
  engine::Transform* c = &card.transform();
  Label("ReviveOfferTitle", c, "Keep washing?", {0, 230}, {500, 70}, 44);
  Label("ReviveOfferHint", c, "Watch a short video and go on where you fell.", {0, 160}, {480, 60}, 24);
  engine::Text& count = Label("ReviveOfferCount", c, "5", {0, 60}, {200, 110}, 96, kBlue);
  engine::Image& fill = Card("ReviveOfferFill", c, {0, -20}, {420, 14}, kBlue);
  fill.type = engine::Image::Type::Filled;
  MakeButton("ReviveVideoButton", c, "\u25B6  Revive", {0, -120}, {420, 110}, kGreen, gc,
             [&gc] { gc.WatchReviveVideo(); });
  MakeButton("ReviveCloseButton", c, "No thanks", {0, -240}, {300, 70}, kGrey, gc, [&gc] { gc.DeclineRevive(); })
      .GetComponentInChildren<engine::Text>()
      ->color = kInk;
  gc.watchVideoButton = &card.gameObject();
  gc.ReviveOfferText = &count;
  gc.ReviveOfferFill = &fill;
  card.gameObject().SetActive(false);
}

void BuildGamePlayPanel(engine::GameObject& group, const KitPanelsSetup& setup) {
  auto& gc = group.AddComponent<TSK_GamePlay>();
  ApplyGameValues(gc);
  // The washer's models, in the Washers panel's order: the chosen one is shown, the others not.
  gc.DeactivateOnStart = true;
  for (engine::GameObject* model : WasherModelsOf(setup.washer)) gc.Players.push_back({model});
  engine::Transform* ui = &PanelCanvas(group, "GamePlayCanvas", 20).transform();

  engine::Button& pauseButton =
      MakeButton("PauseButton", ui, "", {-60, -80}, {90, 90}, kBlue, gc, [&gc] { gc.PauseGame(); });
  engine::Image& pauseIcon = Card("Icon", &pauseButton.transform(), {0, 0}, {44, 44}, engine::colors::white);
  pauseIcon.sprite.name = "Icon Pause";
  pauseIcon.raycastTarget = false;
  // Anchored to the top-right corner, so a landscape window keeps it on screen.
  if (auto* corner = pauseButton.GetComponent<engine::RectTransform>()) corner->anchorMin = corner->anchorMax = {1, 1};

  engine::GameObject& score = Panel("ScorePanel", ui);
  gc.ScorePanel = &score;
  gc.ScoreText = &Label("ScoreText", &score.transform(), "0", {0, 520}, {300, 70}, 48, engine::colors::white);

  engine::GameObject& sub = Panel("SubLevelPanel", ui);
  gc.SubLevelPanel = &sub;
  gc.SubCurrentLevel =
      &Label("SubCurrentLevel", &sub.transform(), "1", {-200, 450}, {80, 60}, 36, engine::colors::white);
  gc.SubNextLevel = &Label("SubNextLevel", &sub.transform(), "2", {200, 450}, {80, 60}, 36, engine::colors::white);
  engine::Image& subFill = Card("SubLevelProgress", &sub.transform(), {0, 450}, {300, 24}, kGreen);
  subFill.type = engine::Image::Type::Filled;
  gc.SubLevelProgress = &subFill;

  engine::GameObject& counter = Panel("StartCounter", ui);
  gc.StartCounterObject = &counter;
  gc.StartCounterText =
      &Label("StartCounterText", &counter.transform(), "3", {0, 100}, {400, 240}, 180, engine::colors::white);

  // Pause dialogue: resume, or back to the menu.
  engine::GameObject& pause = Panel("PauseDialogue", ui);
  pause.AddComponent<engine::Image>().color = {0, 0, 0, 0.45f};
  engine::Transform* pauseCard = &FittedCard("PauseCard", &pause.transform(), {560, 420}).transform();
  Label("PauseTitle", pauseCard, "Paused", {0, 120}, {500, 80}, 48);
  AddIcon(
      MakeButton("BackToGameButton", pauseCard, "Resume", {0, 0}, {360, 100}, kGreen, gc, [&gc] { gc.ResumeGame(); }),
      "Icon Play");
  AddIcon(
      MakeButton("LeaveToMenuButton", pauseCard, "Menu", {0, -130}, {360, 90}, kBlue, gc, [&gc] { gc.LoadMainMenu(); }),
      "Icon Home");
  gc.PauseDialogue = &pause;

  engine::GameObject& exitDialogue = Panel("ExitDialogue", ui);  // nothing to offer in this game
  gc.ExitDialogue = &exitDialogue;

  // Level-end dialogue: the result card (banner, cleanliness against the pass mark, grade, stars
  // and coins) above the buttons in portrait, beside them in landscape.
  engine::GameObject& win = Panel("GameWinDialogue", ui);
  win.AddComponent<engine::Image>().color = {0, 0, 0, 0.45f};  // takes the presses meant for the washer
  auto& tally = win.AddComponent<LevelEndTally>();
  tally.game = &gc;
  tally.sound = &win.AddComponent<engine::AudioSource>();
  tally.sound->playOnAwake = false;
  tally.tick = std::make_shared<engine::AudioClip>("CoinTick", kSynthSampleRate, 1,
                                                   static_cast<int>(SynthSampleCount(kCoinTickSeconds)),
                                                   [] { return CoinTick().samples; });
  PanelLayout& winLayout = MakeFrame("GameWinLayout", &win.transform(), {640, 1140}, {1240, 640});
  engine::Image& resultCard = Card("GameWinResult", &winLayout.transform(), {0, 250}, {600, 600});
  winLayout.Move(*resultCard.rectTransform(), {-315, 0});
  engine::Transform* top = &resultCard.transform();
  engine::Image& complete = Card("CompleteBanner", top, {0, 230}, {560, 110}, kGreen);
  Label("CompleteText", &complete.transform(), "Level complete!", {0, 0}, {540, 100}, 46, engine::colors::white);
  engine::Image& failed = Card("FailedBanner", top, {0, 230}, {560, 110}, kRed);
  Label("FailedText", &failed.transform(), "Level failed", {0, 0}, {540, 100}, 46, engine::colors::white);
  gc.completeBanner = &complete.gameObject();
  gc.failedBanner = &failed.gameObject();
  gc.GameWinTitleObject = &Label("GameWinTitle", top, "On to the next level", {0, 150}, {540, 44}, 28).gameObject();
  gc.SubLevelWinTitleObject = &Label("SubLevelWinTitle", top, "Stage cleared", {0, 150}, {540, 44}, 28).gameObject();
  LevelEndSummary& summary = BuildLevelResult(*top, win, tally, setup);
  engine::GameObject& reward = Panel("RewardPanel", top);
  gc.RewardPanel = &reward;
  Label("RewardCaption", &reward.transform(), "Coins +", {-90, -250}, {160, 50}, 34).alignment =
      engine::TextAnchor::MiddleRight;
  gc.RewardText = &Label("RewardText", &reward.transform(), "0", {40, -250}, {100, 50}, 34);
  gc.RewardText->alignment = engine::TextAnchor::MiddleLeft;
  tally.takeOff = gc.RewardText->rectTransform();
  summary.starCoins = &Label("StarCoinsText", &reward.transform(), "", {195, -250}, {200, 40}, 24);
  summary.starCoins->alignment = engine::TextAnchor::MiddleLeft;

  engine::Transform* winCard = &Card("GameWinCard", &winLayout.transform(), {0, -340}, {600, 420}).transform();
  winLayout.Move(*winCard->gameObject().GetComponent<engine::RectTransform>(), {315, 0});
  // The coin total the level's coins fly to.
  engine::Image& badge = Card("CoinTotal", winCard, {0, 150}, {240, 60}, {0.1f, 0.13f, 0.22f, 0.85f});
  engine::Image& badgeCoin = Card("CoinTotalIcon", &badge.transform(), {-80, 0}, {42, 42}, {1.0f, 0.8f, 0.2f, 1});
  badgeCoin.sprite.name = "Coin Circle";
  tally.landing = badgeCoin.rectTransform();
  tally.total = &Label("CoinTotalText", &badge.transform(), "0", {25, 0}, {150, 50}, 32, engine::colors::white);
  engine::Button& replay =
      MakeButton("ReplayButton", winCard, "Next level", {0, 45}, {420, 100}, kGreen, gc, [&gc] { gc.ReloadGame(); });
  auto& replayLabel = win.AddComponent<LevelEndLabel>();
  replayLabel.completeBanner = &complete.gameObject();
  replayLabel.label = replay.GetComponentInChildren<engine::Text>();
  replayLabel.icon = &AddIcon(replay, "Icon Play");
  gc.GameWinNextButton = &MakeButton("NextButton", winCard, "Next stage", {0, -55}, {420, 80}, kBlue, gc, [&gc] {
                            gc.ReloadGame();
                          }).gameObject();
  engine::Button& winMenu =
      MakeButton("BackToMenuButton", winCard, "Menu", {0, -150}, {420, 80}, kBlue, gc, [&gc] { gc.LoadMainMenu(); });
  AddIcon(winMenu, "Icon Home");
  gc.GameWinMenuButton = &winMenu.gameObject();
  gc.GameWinDialogue = &win;
  gc.LevelEndContent = &winLayout.gameObject();
  BuildReviveOffer(win, gc);
  // Leaving the card early shows its final numbers at once.
  for (engine::GameObject* b : {&replay.gameObject(), gc.GameWinMenuButton.get()})
    b->GetComponent<engine::Button>()->onClick.AddListener(tally, [&tally] { tally.Finish(); });
  // The coins fly over both cards.
  engine::GameObject& sky = Panel("FlyingCoins", &win.transform());
  tally.sky = sky.GetComponent<engine::RectTransform>();
  for (int i = 0; i < 8; ++i) {
    engine::Image& coin = Card("FlyingCoin", &sky.transform(), {0, 0}, {42, 42}, {1.0f, 0.8f, 0.2f, 1});
    coin.sprite.name = "Coin Circle";
    coin.raycastTarget = false;
    coin.gameObject().SetActive(false);
    tally.coins.push_back(&coin);
  }

  // Lose dialogue (for level ends reported as losses).
  engine::GameObject& lose = Panel("GameLooseDialogue", ui);
  lose.AddComponent<engine::Image>().color = {0, 0, 0, 0.35f};
  engine::Transform* loseCard = &FittedCard("GameLooseCard", &lose.transform(), {600, 520}).transform();
  Label("GameLooseTitle", loseCard, "Oh no!", {0, 180}, {500, 80}, 48);
  engine::Button& revive = MakeButton("ReviveButton", loseCard, "Revive", {0, 40}, {420, 110}, kGreen, gc, [] {
    if (gameplay::Spawner* s = gameplay::Spawner::Instance()) s->ShowRewardedVideo();
  });
  engine::Image& reviveFill = Card("ReviveFill", &revive.transform(), {0, -70}, {420, 16}, kGreen);
  reviveFill.type = engine::Image::Type::Filled;
  gc.ReviveButton = &revive;
  gc.ReviveFill = &reviveFill;
  AddIcon(MakeButton("LooseReplayButton", loseCard, "Try again", {-110, -150}, {200, 90}, kBlue, gc,
                     [&gc] { gc.ReloadGame(); }),
          "Icon Retry");
  AddIcon(MakeButton("LooseBackToMenuButton", loseCard, "Menu", {110, -150}, {200, 90}, kBlue, gc,
                     [&gc] { gc.LoadMainMenu(); }),
          "Icon Home");
  gc.GameLooseDialogue = &lose;

  engine::GameObject& confetti = engine::GameObject::Create("Confetti", &group.transform());
  confetti.transform().SetLocalPosition({0, 2, 0});
  auto& particles = confetti.AddComponent<engine::ParticleSystem>();
  particles.kind = engine::ParticlePreset::Sparkle;
  particles.looping = false;
  particles.playOnAwake = false;
  particles.duration = 0.3f;
  particles.emissionRate = 0;
  particles.bursts.push_back({0.0f, 60});
  particles.startSpeed = 4;
  particles.startSize = 0.15f;
  particles.gravityModifier = 0.6f;
  particles.startLifetime = 1.5f;
  gc.confetti = &particles;

  // Dialogues start hidden; the controller shows them.
  for (engine::GameObject* o : {&pause, &exitDialogue, &win, &lose, &reward, &counter}) o->SetActive(false);

  for (engine::GameObject* o : {setup.hud, setup.touchArea})
    if (o) o->transform().SetParent(&group.transform(), false);
}

}  // namespace

void BuildKitPanels(const KitPanelsSetup& setup) {
  if (!setup.sky && !engine::RenderSettings::skybox()) {
    auto sky = std::make_shared<engine::Material>("Sky", engine::ShaderKind::Sky);
    sky->SetColor("_Color1", {0.45f, 0.72f, 0.95f, 1});
    sky->SetColor("_Color2", {0.86f, 0.94f, 1.0f, 1});
    engine::RenderSettings::SetSkybox(sky);
  }
  BuildAudioController();
  EnsureNativeDialogView();
  EnsureTestAdView();
  BuildKitServices();
  // The remote configuration: the project record, placements and keys from the product server.
  engine::GameObject::Create("TSK_Initializer").AddComponent<TSK_Initializer>();

  engine::GameObject& menu = engine::GameObject::Create("MainMenu");
  engine::GameObject& selection = engine::GameObject::Create("PlayerSelection");
  engine::GameObject& gameplay = engine::GameObject::Create("GamePlay");

  engine::GameObject& controllerObject = engine::GameObject::Create("InterfaceController");
  auto& controller = controllerObject.AddComponent<TSK_InterfaceController>();
  controller.MainMenu = &menu;
  controller.PlayerSelection = &selection;
  controller.GamePlay = &gameplay;
  controller.skybox = setup.sky;

  BuildStore(setup);
  BuildMainMenu(menu);
  BuildPlayerSelection(selection);
  BuildGamePlayPanel(gameplay, setup);
}

}  // namespace scenes
