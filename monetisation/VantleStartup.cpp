// The mediation controller's start-up passes: consent, mediation data, SDK initialisation, then
// house ads, analytics and install attribution.
#include "houseads/PelkoAds.h"
#include "kit/SharedUtils.h"
#include "monetisation/VT_GameAnalytics.h"
#include "monetisation/VTServiceSettings.h"
#include "monetisation/VT_PrivacyConsent.h"
#include "monetisation/Vantle.h"
#include "platform/engine/GameObject.h"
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
  if (T* old = ref.get()) old->world().Destroy(*old);
  ref.reset();
}
}  // namespace

void Vantle::Initialize() {
  if (passesInFlight_ >= kMaxPassesInFlight) {
    SharedUtils::ShowWarning_VT("Mediation start-up is already running; this request waits for it.");
    return;
  }
  if (passesInFlight_ == 0 && _Privacy) {
    _Privacy->DestroyDialogue();
    Retire(_Privacy);
  }
  ++passesInFlight_;
  VT_PrivacyConsent& privacy = gameObject().AddComponent<VT_PrivacyConsent>();
  _Privacy = &privacy;
  privacy.InitializePrivacy();
}

void Vantle::StartMediation() {
  SharedUtils::ShowMessage_VT("Initializing Mediation!");
  StartCoroutine(FetchMediationData());
}

engine::Routine Vantle::FetchMediationData() {
  co_await engine::NextFrame();
  InitializeMediation();
}

void Vantle::SetMediationKey() {}

void Vantle::SetGDPRConsent() { ConsentGiven = SharedUtils::GDPRConsent(); }

void Vantle::InitializeMediation() {
  SetMediationKey();
  if (MED_KEY.empty()) {
    IsInitialized = false;
    SharedUtils::ShowError_VT("Mediation key is empty. Aborting initialization !");
  } else {
    IsInitialized = true;
    SetGDPRConsent();
    sdk::Mediation& sdk = sdk::MediationSdk();
    sdk.SetConsent(ConsentGiven);
    sdk.Init(MED_KEY);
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
  Retire(_PelkoAds);
  PelkoAds::PelkoAds& ads = gameObject().AddComponent<PelkoAds::PelkoAds>();
  _PelkoAds = &ads;
  ads.PelkoAdsInit();
}

void Vantle::StartAnalytics() {
  SharedUtils::ShowMessage_VT("Initializing Analytics !");
  Retire(_GameAnalytics);
  Strova::VT_GameAnalytics& analytics = gameObject().AddComponent<Strova::VT_GameAnalytics>();
  _GameAnalytics = &analytics;
  analytics.InitializeAnalytics();
  ConnectAttribution();
}

void Vantle::ConnectAttribution() { sdk::AttributionSdk().Connect(VTServiceSettings::Instance().AttributionApiKey); }

void Vantle::EndPass() {
  if (passesInFlight_ > 0) --passesInFlight_;
}

}  // namespace PelkoInteractive::Vantle
