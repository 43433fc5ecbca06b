// The mediation controller's start-up passes: consent, mediation data, SDK initialisation, then
// house ads, analytics and install attribution.
#include "common/EnumText.h"
#include "common/JsonHelper.h"
#include "common/ProductServer.h"
#include "common/SharedUtils.h"
#include "houseads/PelkoAds.h"
#include "monetisation/VTServiceSettings.h"
#include "monetisation/VTSettings.h"
#include "monetisation/VT_GameAnalytics.h"
#include "monetisation/VT_PrivacyConsent.h"
#include "monetisation/Vantle.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Trace.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/World.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Mediation.h"

namespace PelkoInteractive::Vantle {

using Shared::SharedUtils;

namespace {
// A pass waits in its consent flow while the dialogue is open; one more pass may start meanwhile
// (the facade's retry after a timed interstitial asked from the dialogue), further ones are
// dropped so that ad requests cannot stack consent dialogues.
constexpr int kMaxPassesInFlight = 2;

// Removes a component left by an earlier, finished pass (the newest one is the one in use).
template <class T> void Retire(engine::Ref<T>& ref) {
  // Destruction goes through the component's own world. The reference is cleared as well, so
  // nothing here can reach the old component once it is on its way out.
  if (T* old = ref.get()) old->world().Destroy(*old);
  ref.reset();
}
}  // namespace

// Opens a pass and hands it to the consent component; the pass stays counted until EndPass. From a
// count of 0, two calls in a row raise it to 1 and 2, and a third returns with a warning.
void Vantle::Initialize() {
  // A controller that is going away (the game quits) takes no new components.
  if (gameObject().IsPendingDestroy()) return;
  engine::Trace::Emit("vantle", {{"call", "Initialize"}});
  if (passesInFlight_ >= kMaxPassesInFlight) {
    SharedUtils::ShowWarning_VT("Mediation start-up is already running; this request waits for it.");
    return;
  }
  // With a count above 0 an earlier pass may still be waiting in its consent component, so that
  // one is left alone and only _Privacy moves on to the newer one.
  if (passesInFlight_ == 0 && _Privacy) {
    _Privacy->DestroyDialogue();
    Retire(_Privacy);
  }
  // Counted, and _Privacy set, before the consent flow starts, so code reached from
  // InitializePrivacy already sees this pass.
  ++passesInFlight_;
  VT_PrivacyConsent& privacy = gameObject().AddComponent<VT_PrivacyConsent>();
  _Privacy = &privacy;
  privacy.InitializePrivacy();
}

// Carries a pass on from consent to the SDK. Whatever the server answers, the coroutine goes on to
// InitializeMediation and so to EndPass.
void Vantle::StartMediation() {
  SharedUtils::ShowMessage_VT("Initializing Mediation!");
  StartCoroutine(FetchMediationData());
}

// Expects banner data as JSON on the first line and ad ids on the second; later lines are ignored.
// Returns false, with the settings untouched, when the body has no line break or either line
// cannot be parsed.
bool Vantle::ApplyMediationData(const std::string& body) {
  const std::size_t lineEnd = body.find('\n');
  if (lineEnd == std::string::npos) {
    SharedUtils::ShowError_VT("Mediation data from the server has fewer than two lines; the keys in force are kept.");
    return false;
  }
  std::string bannerLine = body.substr(0, lineEnd);
  std::string idLine = body.substr(lineEnd + 1);
  // For a body of A\r\nB\r\nC the first cut gives A\r and B\r\nC, this one shortens the latter to
  // B\r, and the loop below strips both carriage returns.
  if (const std::size_t next = idLine.find('\n'); next != std::string::npos) idLine.resize(next);
  for (std::string* line : {&bannerLine, &idLine})
    if (!line->empty() && line->back() == '\r') line->pop_back();
  try {
    // Both lines are parsed before anything is stored, so a bad second line cannot leave new
    // banners beside old ids.
    const auto banners = JsonHelper::FromJson<BannerData>(bannerLine);
    const auto ids = JsonHelper::FromJson<AdIdData>(idLine);
    VTSettings::SetMediationDataFromServer(banners, ids);
  } catch (const std::exception& e) {
    SharedUtils::ShowError_VT(std::string("Mediation data from the server could not be read (") + e.what() +
                              "); the keys in force are kept.");
    return false;
  }
  return true;
}

engine::Routine Vantle::FetchMediationData() {
  SharedUtils::ShowMessage_VT("Fetching mediation data from server !");
  engine::WWWForm form;
  form.AddField("Signature", VTSettings::GetSignature());
  form.AddField("ProjectId", std::to_string(SharedUtils::ProjectID));
  form.AddField("Platform", EnumText(VTSettings::GetPlatform()));
  {
    engine::WebRequest request = Shared::ProductServer::Post("/vt/fetchServerAdIds.php", form);
    co_await request.Send();
    if (request.HasError()) {
      SharedUtils::ShowError_VT(request.error());
    } else {
      const std::string& body = request.text();
      // Error replies are recognised by words anywhere in the body, before any parsing, so valid
      // data must not contain these words.
      if (body.find("Failed") != std::string::npos || body.find("Invalid") != std::string::npos)
        SharedUtils::ShowError_VT(body);
      else if (body.find("No Data") != std::string::npos)
        SharedUtils::ShowError_VT("Mediation data is not available on the server for this project!");
      else if (ApplyMediationData(body))
        SharedUtils::ShowMessage_VT("Mediation data fetched from server !");
    }
  }  // the request is released before the SDK starts
  // Reached after a failed request too: start-up then goes on with the keys already in the
  // settings.
  InitializeMediation();
}

// Google, Amazon and UDP builds share one key; Apple has its own.
void Vantle::SetMediationKey() {
  switch (VTSettings::GetPlatform()) {
    case Shared::Platforms::Google:
    case Shared::Platforms::Amazon:
    case Shared::Platforms::UDP: MED_KEY = VTSettings::GetMediationKey_Google(); break;
    case Shared::Platforms::Apple: MED_KEY = VTSettings::GetMediationKey_Apple(); break;
  }
}

void Vantle::SetGDPRConsent() { ConsentGiven = SharedUtils::GDPRConsent(); }

// An empty key skips only the mediation SDK. House ads and analytics start on both branches, and
// EndPass must run on both, or two such passes would block every later Initialize.
void Vantle::InitializeMediation() {
  SetMediationKey();
  if (MED_KEY.empty()) {
    IsInitialized = false;
    SharedUtils::ShowError_VT("Mediation key is empty. Aborting initialization !");
  } else {
    IsInitialized = true;
    SetGDPRConsent();
    sdk::Mediation& sdk = sdk::MediationSdk();
    // Consent is passed on before Init, so the SDK starts with the player's choice in place.
    sdk.SetConsent(ConsentGiven);
    if (VTSettings::GetValidation()) sdk.ValidateIntegration();
    sdk.Init(MED_KEY);
    // Subscribed ahead of the first requests so that their events find a listener.
    SubscribeSdkEvents();
    RequestBanner();
    RequestInterstitial();
  }
  StartCrosspromo();
  StartAnalytics();
  EndPass();
}

void Vantle::StartCrosspromo() {
  SharedUtils::ShowMessage_VT("Initializing Crosspromo!");
  PelkoAds::PelkoAds& ads = gameObject().AddComponent<PelkoAds::PelkoAds>();
  // The old component must still exist here: its parked requests move to the new one before Retire
  // destroys it. _PelkoAds is set only afterwards, because Retire clears it.
  if (_PelkoAds) ads.TakeOverParkedRequests(*_PelkoAds);
  Retire(_PelkoAds);
  _PelkoAds = &ads;
  ads.PelkoAdsInit();
}

void Vantle::StartAnalytics() {
  SharedUtils::ShowMessage_VT("Initializing Analytics !");
  // Unlike house ads, nothing is carried over, so the old component goes before the new one is
  // added.
  Retire(_GameAnalytics);
  Strova::VT_GameAnalytics& analytics = gameObject().AddComponent<Strova::VT_GameAnalytics>();
  _GameAnalytics = &analytics;
  analytics.InitializeAnalytics();
  ConnectAttribution();
}

void Vantle::ConnectAttribution() { sdk::AttributionSdk().Connect(VTServiceSettings::Instance().AttributionApiKey); }

void Vantle::EndPass() {
  // Stops at zero: a count of -1 would let three passes through the limit of two.
  if (passesInFlight_ > 0) --passesInFlight_;
}

}  // namespace PelkoInteractive::Vantle
