/*
 * Finds out where the player is, asks for data consent if needed and then lets the ad start-up go
 * on. InitializePrivacy starts a coroutine that queries a web service for the region and ends in
 * InitializeConsent, which builds the dialogue and either shows it or goes straight to
 * HideConsent. The dialogue's accept and close handlers also end in HideConsent, the one place
 * here that hands control back to the Vantle controller. The two classes share Region and the
 * choice stored under kConsentKey.
 */
#include "monetisation/VT_PrivacyConsent.h"

#include <nlohmann/json.hpp>

#include "common/EnumText.h"
#include "common/SharedUtils.h"
#include "monetisation/AdsHost.h"
#include "monetisation/VTServiceSettings.h"
#include "monetisation/VTSettings.h"
#include "monetisation/Vantle.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/UI.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/World.h"

namespace PelkoInteractive {
template <> struct EnumTable<Vantle::EEARegionStatus> {
  using T = Vantle::EEARegionStatus;
  // Supplies the region names that EnumText writes into the log and the dialogue's trace event.
  static constexpr std::pair<T, std::string_view> entries[] = {
      {T::Unknown, "Unknown"}, {T::InEEA, "InEEA"}, {T::NotInEEA, "NotInEEA"}};
};
}  // namespace PelkoInteractive

namespace PelkoInteractive::Vantle {

using Shared::SharedUtils;

namespace {
// Values stored under kConsentKey. Only kUndecided lets the dialogue open during start-up; a
// direct call of ShowConsent does not look at the stored value.
constexpr int kUndecided = 2, kGiven = 1, kRefused = 0;

std::string BrandName() { return EnumText(VTSettings::GetBrand()); }
}  // namespace

// --- The flow ---------------------------------------------------------------------------------

void VT_PrivacyConsent::InitializePrivacy() {
  // Written only when absent, so an answer from an earlier run survives. The seed is needed
  // because InitializeConsent reads a missing key as kRefused, which would keep the dialogue from
  // opening.
  if (!engine::PlayerPrefs::HasKey(kConsentKey)) engine::PlayerPrefs::SetInt(kConsentKey, kUndecided);
  StartCoroutine(DetectRegionViaGoogleService());
}

EEARegionStatus VT_PrivacyConsent::RegionOfReply(const std::string& body) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so ends as Unknown. An HTML page gives Unknown, {} gives NotInEEA, and a key holding the
  // string "true" instead of a boolean gives Unknown.
  const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
  if (!reply.is_object()) return EEARegionStatus::Unknown;
  const auto it = reply.find("is_request_in_eea_or_unknown");
  if (it == reply.end()) return EEARegionStatus::NotInEEA;
  if (!it->is_boolean()) return EEARegionStatus::Unknown;
  return it->get<bool>() ? EEARegionStatus::InEEA : EEARegionStatus::NotInEEA;
}

engine::Routine VT_PrivacyConsent::DetectRegionViaGoogleService() {
  // A local copy, trimmed of trailing slashes because kRegionPath begins with one; the configured
  // setting itself stays as it is.
  std::string base = VTServiceSettings::Instance().ConsentURL;
  while (!base.empty() && base.back() == '/') base.pop_back();
  // No endpoint configured: the request fails at once, as an unreachable service would.
  engine::WebRequest request = base.empty()
                                   ? engine::WebRequest::Failed(kRegionPath, "no consent endpoint is configured")
                                   : engine::WebRequest::Get(base + kRegionPath);
  // The coroutine is suspended here until the request is done, so the dialogue and the whole ad
  // start-up wait for the answer.
  co_await request.Send();
  if (!request.HasError()) {
    Region = RegionOfReply(request.text());
    SharedUtils::ShowMessage_VT("Region Status : " + EnumText(Region));
  } else {
    SharedUtils::ShowMessage_VT("Region Status : Validate EEA region status via Google service error: " +
                                request.error());
    Region = EEARegionStatus::Unknown;
  }
  // Reached after success and failure alike, so a failed region request cannot stall the start-up.
  InitializeConsent();
}

void VT_PrivacyConsent::InitializeConsent() {
  // The orientation is read once, here; turning the device later does not swap the dialogue.
  const char* path =
      SharedUtils::GameOrientation() == Shared::Orientation::Landscape ? kLandscapeDialogue : kPortraitDialogue;
  engine::GameObject* dialogue = nullptr;
  if (const engine::Template* t = engine::Resources::LoadTemplate(path)) {
    dialogue = &world().Instantiate(*t, &transform());
    dialogue->SetActive(false);  // shown below only when the player is asked
  } else {
    SharedUtils::ShowError_VT(std::string("Consent dialogue template \"") + path +
                              "\" is missing; no dialogue can be shown");
  }
  // Both references are assigned even when the template is missing, so they become null rather
  // than keep an earlier dialogue.
  ConsentDialogue = dialogue;
  _consent = dialogue ? dialogue->GetComponent<::PelkoInteractive::Vantle::ConsentDialogue>() : nullptr;
  // Links the dialogue to this flow before it can be shown, since its buttons reach HideConsent
  // through that link.
  if (_consent) _consent->SetConsentComponent(*this);
  isConsentRequired();
  // A missing dialogue also takes the HideConsent path, so the start-up goes on instead of waiting
  // for an answer nobody can give.
  if (engine::PlayerPrefs::GetInt(kConsentKey, kRefused) == kUndecided && ConsentDialogue)
    ShowConsent();
  else
    HideConsent();
}

bool VT_PrivacyConsent::isConsentRequired() {
  if (Region == EEARegionStatus::InEEA) return true;
  engine::PlayerPrefs::SetInt(kConsentKey, kGiven);
  return false;
}

void VT_PrivacyConsent::ShowConsent() {
  engine::GameObject* dialogue = ConsentDialogue.get();
  // Leaves before the time scale is touched, so the game is not slowed down with no dialogue on
  // screen to end it.
  if (!dialogue) return;
  dialogue->SetActive(true);
  engine::Time::SetTimeScale(kDialogueTimeScale);
  engine::Trace::Emit("dialog", {{"name", "ConsentDialogue"}, {"shown", true}, {"region", EnumText(Region)}});
}

void VT_PrivacyConsent::HideConsent() {
  if (engine::GameObject* dialogue = ConsentDialogue.get()) {
    // Traced only if the dialogue was active, so a pass that never showed it leaves no closing
    // event.
    if (dialogue->activeSelf()) engine::Trace::Emit("dialog", {{"name", "ConsentDialogue"}, {"shown", false}});
    dialogue->SetActive(false);
  }
  engine::Time::SetTimeScale(1.0f);
  // Looked up on each call, as the controller may be gone by the time the player answers. The
  // branch below depends on whether the SDK runs, not on whether a dialogue was on screen.
  Vantle* controller = Vantle::Instance();
  if (!controller) return;
  if (!controller->IsInitialized)
    controller->StartMediation();
  else
    controller->EndPass();  // this flow's pass ends here: the SDK already runs
}

// Removes the object without continuing the start-up, unlike HideConsent. Clearing the references
// makes a later ShowConsent do nothing.
void VT_PrivacyConsent::DestroyDialogue() {
  if (engine::GameObject* dialogue = ConsentDialogue.get()) world().Destroy(*dialogue);
  ConsentDialogue.reset();
  _consent.reset();
}

// --- The dialogue -----------------------------------------------------------------------------

void ConsentDialogue::SetConsentComponent(VT_PrivacyConsent& privacy) {
  _Privacy = &privacy;
  // Each widget is tested before use, so a template may leave some of them out.
  if (ConsentToggle) ConsentToggle->SetIsOn(true);
  const std::string brand = BrandName();
  if (PrivacyText) PrivacyText->text = "I accept <color=#000080ff>" + brand + "'s</color> Privacy Policy.";
  if (ConsentText)
    ConsentText->text = "I consent to " + brand +
                        "'s use of my data to optimize the services offered to me and to show me relevant ads.";
}

void ConsentDialogue::CheckConsentStatus() {
  // A template without a privacy toggle counts as not accepted, which leaves the accept button
  // disabled.
  const bool accepted = PrivacyToggle && PrivacyToggle->isOn();
  if (AcceptButton) AcceptButton->interactable = accepted;
  if (_Privacy && _Privacy->Region == EEARegionStatus::InEEA && CloseButton) CloseButton->interactable = accepted;
}

void ConsentDialogue::AcceptConsentStatus() {
  // The answer is stored before HideConsent, because that call may start the mediation, which
  // works with the stored consent. A missing consent toggle stores kRefused.
  engine::PlayerPrefs::SetInt(VT_PrivacyConsent::kConsentKey,
                              ConsentToggle && ConsentToggle->isOn() ? kGiven : kRefused);
  if (_Privacy) _Privacy->HideConsent();
}

void ConsentDialogue::CloseConsentDialogue() {
  // The host hears of the close before HideConsent moves the start-up on. An undecided choice
  // stays 2, so a later pass inside the EEA asks again.
  AdsHost::Current().ConsentDialogueClosed();
  if (_Privacy) _Privacy->HideConsent();
}

void ConsentDialogue::OpenPrivacyURL() {
  engine::Application::OpenURL(VTServiceSettings::Instance().PrivacyPolicyURL(VTSettings::GetBrand()));
}

}  // namespace PelkoInteractive::Vantle
