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

// A toggle row: the label on the left, the switch drawn at the row's right edge.
engine::Toggle& ToggleRow(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                          engine::Vector2 size, int fontSize, engine::Text*& label) {
  engine::RectTransform& r = Box(name, parent, at, size);
  auto& toggle = r.gameObject().AddComponent<engine::Toggle>();
  engine::RectTransform& lr = engine::RectTransform::Create(name + "Label", &r.transform());
  lr.anchorMin = {0, 0};
  lr.anchorMax = {1, 1};
  lr.sizeDelta = {-size.y * 1.6f, 0};  // leaves the switch free
  lr.anchoredPosition = {-size.y * 0.8f, 0};
  label = &lr.gameObject().AddComponent<engine::Text>();
  label->fontSize = fontSize;
  label->color = kInk;
  label->alignment = engine::TextAnchor::MiddleLeft;
  return toggle;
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

  Label("ConsentTitle", card, "Your privacy", {0, top - 70}, {rowWidth, 70}, 44);
  engine::Text* privacyText = nullptr;
  engine::Text* consentText = nullptr;
  engine::Toggle& privacy = ToggleRow("ConsentPrivacyToggle", card, {0, top - 190}, {rowWidth, 100}, 28, privacyText);
  engine::Toggle& consent = ToggleRow("ConsentDataToggle", card, {0, top - (landscape ? 330 : 390)},
                                      {rowWidth, landscape ? 130 : 220}, 26, consentText);
  privacy.SetIsOnWithoutNotify(false);  // the player ticks it: accepting stays disabled until then

  engine::Button& policy = MakeButton("ConsentPrivacyButton", card, "Read the Privacy Policy",
                                      {0, top - (landscape ? 440 : 560)}, {420, 70}, kBlue, dialogue,
                                      [&dialogue] { dialogue.OpenPrivacyURL(); });
  const float buttonsY = -top + 90;
  engine::Button& accept = MakeButton("ConsentAcceptButton", card, "Accept", {landscape ? 0.0f : 0.0f, buttonsY},
                                      {360, 100}, kGreen, dialogue, [&dialogue] { dialogue.AcceptConsentStatus(); });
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
  engine::Resources::RegisterTemplate(
      VT_PrivacyConsent::kPortraitDialogue,
      {"Consent-Dialogue (Portrait)", [](engine::GameObject& root) { BuildConsentDialogue(root, {720, 1280}, false); }});
  engine::Resources::RegisterTemplate(
      VT_PrivacyConsent::kLandscapeDialogue,
      {"Consent-Dialogue (Landscape)", [](engine::GameObject& root) { BuildConsentDialogue(root, {1280, 720}, true); }});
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
