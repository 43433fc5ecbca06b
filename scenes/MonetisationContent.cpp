// The monetisation side's content: the consent dialogue templates (portrait and landscape), the
// analytics SDK's configuration template, the on-screen test ads and the script verb that closes
// a shown test ad.
#include <string>

#include "monetisation/VT_GameAnalytics.h"
#include "monetisation/VT_PrivacyConsent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Script.h"
#include "platform/engine/UI.h"
#include "platform/sdk/TestAds.h"
#include "scenes/KitScenes.h"
#include "scenes/KitWidgets.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

using namespace widgets;
using PelkoInteractive::Vantle::ConsentDialogue;
using PelkoInteractive::Vantle::VT_PrivacyConsent;

// A toggle row: the label over the row's width but for the switch at its right end. The switch
// carries the row's name (a script's `click` flips it).
engine::Toggle& ToggleRow(const std::string& name, engine::Transform* parent, engine::Vector2 at, float width,
                          float height, int fontSize, engine::Text*& label) {
  constexpr float kSwitch = 120;
  engine::Transform* row = &Box(name + "Row", parent, at, {width, height}).transform();
  label = &Label(name + "Label", row, "", {-kSwitch * 0.5f - 10, 0}, {width - kSwitch - 20, height}, fontSize);
  label->alignment = engine::TextAnchor::MiddleLeft;
  return Box(name, row, {width * 0.5f - kSwitch * 0.5f, 0}, {kSwitch, 70}).gameObject().AddComponent<engine::Toggle>();
}

// One dialogue for a reference screen; portrait stacks the rows in a tall card, landscape lays
// them in a wide one with the buttons side by side.
void BuildConsentDialogue(engine::GameObject& root, engine::Vector2 reference, bool landscape) {
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.referenceResolution = reference;
  canvas.sortingOrder = 950;  // over everything: the game waits for this choice
  root.AddComponent<engine::RectTransform>().Stretch();
  auto& dialogue = root.AddComponent<ConsentDialogue>();

  engine::GameObject& shade = Panel("ConsentShade", &root.transform());
  shade.AddComponent<engine::Image>().color = {0, 0, 0, 0.6f};
  const engine::Vector2 cardSize = landscape ? engine::Vector2{1040, 620} : engine::Vector2{640, 900};
  engine::Transform* card = &Card("ConsentCard", &shade.transform(), {0, 0}, cardSize).transform();
  const float top = cardSize.y * 0.5f;
  const float rowWidth = cardSize.x - 80;

  // Rows from the top of the card: title, privacy row, consent row, policy page, accept.
  const float y[] = {top - 70, landscape ? top - 160 : top - 190, landscape ? top - 300 : top - 380,
                     landscape ? top - 430 : top - 560, -top + (landscape ? 75 : 90)};
  Label("ConsentTitle", card, "Your privacy", {0, y[0]}, {rowWidth, 70}, 44);
  engine::Text* privacyText = nullptr;
  engine::Text* consentText = nullptr;
  engine::Toggle& privacy = ToggleRow("ConsentPrivacyToggle", card, {0, y[1]}, rowWidth, 90, 28, privacyText);
  engine::Toggle& consent =
      ToggleRow("ConsentDataToggle", card, {0, y[2]}, rowWidth, landscape ? 140 : 210, 26, consentText);
  privacy.SetIsOnWithoutNotify(false);  // the player ticks it: accepting stays disabled until then

  engine::Button& policy = MakeButton("ConsentPrivacyButton", card, "Read the Privacy Policy", {0, y[3]}, {420, 70},
                                      kBlue, dialogue, [&dialogue] { dialogue.OpenPrivacyURL(); });
  engine::Button& accept = MakeButton("ConsentAcceptButton", card, "Accept", {0, y[4]}, {360, 100}, kGreen, dialogue,
                                      [&dialogue] { dialogue.AcceptConsentStatus(); });
  engine::Button& close = MakeButton("ConsentCloseButton", card, "X", {cardSize.x * 0.5f - 50, top - 50}, {60, 60},
                                     kGrey, dialogue, [&dialogue] { dialogue.CloseConsentDialogue(); });
  accept.interactable = false;
  privacy.onValueChanged.AddListener(dialogue, [&dialogue](bool) { dialogue.CheckConsentStatus(); });

  dialogue.PrivacyToggle = &privacy;
  dialogue.PrivacyText = privacyText;
  dialogue.PrivacyButton = &policy;
  dialogue.ConsentToggle = &consent;
  dialogue.ConsentText = consentText;
  dialogue.AcceptButton = &accept;
  dialogue.CloseButton = &close;
}

// The analytics SDK's settings object: the desktop SDK needs nothing in it but its presence.
void BuildAnalyticsConfiguration(engine::GameObject& root) { root.name = "GameAnalytics"; }

}  // namespace

void RegisterMonetisationContent() {
  engine::Resources::RegisterTemplate(VT_PrivacyConsent::kPortraitDialogue,
                                      {"Consent-Dialogue (Portrait)", [](engine::GameObject& root) {
                                         BuildConsentDialogue(root, {720, 1280}, false);
                                       }});
  engine::Resources::RegisterTemplate(VT_PrivacyConsent::kLandscapeDialogue,
                                      {"Consent-Dialogue (Landscape)", [](engine::GameObject& root) {
                                         BuildConsentDialogue(root, {1280, 720}, true);
                                       }});
  engine::Resources::RegisterTemplate(PelkoInteractive::Strova::VT_GameAnalytics::kConfigurationTemplate,
                                      {"GameAnalytics", BuildAnalyticsConfiguration});
  // closead: closes the shown test ad (a rewarded video before its end is skipped).
  engine::Script::RegisterVerb("closead", [](std::string_view argument) -> std::function<void()> {
    if (!argument.empty()) throw std::invalid_argument("closead takes no argument");
    return [] {
      if (sdk::TestAds* ads = sdk::DesktopTestAds()) ads->CloseShownAd();
    };
  });
}

}  // namespace scenes
