#pragma once
// Privacy consent. Before any ad is requested the flow asks the ad service whether the player is
// in the European Economic Area; there, and whenever the region cannot be told (an error, a
// captive portal, no endpoint configured), it shows the consent dialogue while no choice is
// stored, with the game nearly frozen behind it (time scale 0.001; the scale in force before
// comes back when it closes). Outside the EEA consent is not required and nothing is asked. The
// player's choice lives in the preferences store under "ConsentGiven": 2 undecided, 1 given,
// 0 refused; only the player's own answer writes 1 or 0. Hiding the dialogue lets the mediation
// start-up go on.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {
class Toggle;
class Text;
class Button;
}  // namespace engine

namespace PelkoInteractive::Vantle {

enum class EEARegionStatus { Unknown = 0, InEEA = 1, NotInEEA = 2 };

class VT_PrivacyConsent;

// The consent dialogue's component (on the root of each dialogue template). Widget references
// are set by the template; its four handlers are bound to the widgets there.
class ConsentDialogue : public engine::Component {
 public:
  engine::Ref<engine::Toggle> PrivacyToggle;
  engine::Ref<engine::Text> PrivacyText;
  engine::Ref<engine::Button> PrivacyButton;
  engine::Ref<engine::Toggle> ConsentToggle;
  engine::Ref<engine::Text> ConsentText;
  engine::Ref<engine::Button> AcceptButton;
  engine::Ref<engine::Button> CloseButton;
  engine::Ref<VT_PrivacyConsent> _Privacy;

  // Keeps the flow, pre-selects consent and writes the brand's texts.
  void SetConsentComponent(VT_PrivacyConsent& privacy);
  void CheckConsentStatus();    // the privacy toggle changed
  void AcceptConsentStatus();   // accept: stores 1 with the consent toggle on, else 0
  void CloseConsentDialogue();  // close: stores nothing
  void OpenPrivacyURL();        // the brand's privacy-policy page
};

class VT_PrivacyConsent : public engine::Component {
 public:
  static constexpr const char* kPortraitDialogue =
      "PelkoInteractive/Vantle/Privacy/Prefabs/Consent-Dialogue (Portrait)";
  static constexpr const char* kLandscapeDialogue =
      "PelkoInteractive/Vantle/Privacy/Prefabs/Consent-Dialogue (Landscape)";
  static constexpr const char* kConsentKey = "ConsentGiven";
  static constexpr const char* kRegionPath = "/getconfig/pubvendors";
  static constexpr float kDialogueTimeScale = 0.001f;

  // Declared first: the field below hides the class name inside this class.
  engine::Ref<::PelkoInteractive::Vantle::ConsentDialogue> _consent;
  engine::Ref<engine::GameObject> ConsentDialogue;  // the instantiated dialogue
  EEARegionStatus Region = EEARegionStatus::Unknown;

  // Creates the stored value 2 when absent, then detects the region.
  void InitializePrivacy();
  engine::Routine DetectRegionViaGoogleService();
  // Instantiates the dialogue for the screen's orientation, then shows or hides it.
  void InitializeConsent();
  // True inside the EEA and for an unknown region. Stores nothing.
  bool isConsentRequired() const;
  bool IsDialogueShown() const;
  void ShowConsent();
  void HideConsent();

  // Removes the dialogue object (a later start-up pass replaces this flow).
  void DestroyDialogue();

  // The region a reply body tells: InEEA or NotInEEA for a JSON object (a missing key reads as
  // false), Unknown for anything else.
  static EEARegionStatus RegionOfReply(const std::string& body);

 private:
  float timeScaleBefore_ = 1.0f;
};

}  // namespace PelkoInteractive::Vantle
