// The mediation controller's start-up passes: consent, mediation data, SDK initialisation, then
// house ads, analytics and install attribution.
#include <algorithm>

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
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Trace.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/World.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Mediation.h"

namespace PelkoInteractive::Vantle {

using Shared::SharedUtils;

namespace {
// The first try after a pass that found no key, and the longest wait between tries.
constexpr double kFirstRetrySeconds = 30, kLongestRetrySeconds = 600;
// Requests kept while a start-up runs; more than this are dropped (a start-up that never ends).
constexpr std::size_t kMostWaiting = 64;

// Removes a component left by an earlier, finished pass (the newest one is the one in use).
template <class T> void Retire(engine::Ref<T>& ref) {
  if (T* old = ref.get()) old->world().Destroy(*old);
  ref.reset();
}
}  // namespace

void Vantle::Initialize() {
  // A controller that is going away (the game quits) takes no new components.
  if (gameObject().IsPendingDestroy()) return;
  held_ = false;
  if (passRunning_) {
    SharedUtils::ShowWarning_VT("Mediation start-up is already running; this request waits for it.");
    return;
  }
  // The SDK runs for the rest of the run; a second consent flow could only ask again.
  if (IsInitialized) return;
  engine::Trace::Emit("vantle", {{"call", "Initialize"}});
  passRunning_ = true;
  consentPending_ = true;
  // A dialogue on screen (re-opened from the menu) is this pass's consent flow: its answer goes on.
  if (_Privacy && _Privacy->IsDialogueShown()) return;
  if (_Privacy) {
    _Privacy->DestroyDialogue();
    Retire(_Privacy);
  }
  VT_PrivacyConsent& privacy = gameObject().AddComponent<VT_PrivacyConsent>();
  _Privacy = &privacy;
  privacy.InitializePrivacy();
}

void Vantle::ConsentDecided() {
  if (!consentPending_) return;  // the dialogue re-opened from the menu, no pass waiting on it
  consentPending_ = false;
  if (IsInitialized)
    EndPass();
  else
    StartMediation();
}

void Vantle::HoldStartup() { held_ = true; }

void Vantle::EndStartupHold() {
  if (!held_) return;
  held_ = false;
  if (!waiting_.empty() && !passRunning_ && !IsInitialized) Initialize();
}

void Vantle::WhenStarted(const std::string& slot, std::function<void()> request) {
  if (retryDue_) return;  // ads are off until the next try; a request this old is not served then
  if (!slot.empty()) std::erase_if(waiting_, [&](const Waiting& w) { return w.slot == slot; });
  if (waiting_.size() < kMostWaiting) waiting_.push_back({slot, std::move(request)});
  if (!held_ && !passRunning_) Initialize();
}

engine::Routine Vantle::RetryStartup(double delay) {
  co_await engine::WaitForSecondsRealtime(delay);
  retryDue_ = false;
  if (IsInitialized || passRunning_) co_return;
  engine::Trace::Emit("vantle", {{"call", "Initialize"}, {"by", "retry"}});
  passRunning_ = true;
  StartMediation();  // the consent was decided by the first pass
}

void Vantle::StartMediation() {
  SharedUtils::ShowMessage_VT("Initializing Mediation!");
  StartCoroutine(FetchMediationData());
}

bool Vantle::ApplyMediationData(const std::string& body) {
  const std::size_t lineEnd = body.find('\n');
  if (lineEnd == std::string::npos) {
    SharedUtils::ShowError_VT("Mediation data from the server has fewer than two lines; the keys in force are kept.");
    return false;
  }
  std::string bannerLine = body.substr(0, lineEnd);
  std::string idLine = body.substr(lineEnd + 1);
  if (const std::size_t next = idLine.find('\n'); next != std::string::npos) idLine.resize(next);
  for (std::string* line : {&bannerLine, &idLine})
    if (!line->empty() && line->back() == '\r') line->pop_back();
  try {
    const auto banners = JsonHelper::FromJson<BannerData>(bannerLine);
    const auto ids = JsonHelper::FromJson<AdIdData>(idLine);
    VTSettings::SetMediationDataFromServer(banners, ids);
  } catch (const std::exception& e) {
    SharedUtils::ShowError_VT("Mediation data from the server could not be read (" +
                              engine::Debug::Printable(e.what()) + "); the keys in force are kept.");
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
      SharedUtils::ShowError_VT(engine::Debug::Printable(request.error()));
    } else {
      const std::string& body = request.text();
      if (body.find("Failed") != std::string::npos || body.find("Invalid") != std::string::npos)
        SharedUtils::ShowError_VT(engine::Debug::Printable(body));  // the server's words, cut and escaped
      else if (body.find("No Data") != std::string::npos)
        SharedUtils::ShowError_VT("Mediation data is not available on the server for this project!");
      else if (ApplyMediationData(body))
        SharedUtils::ShowMessage_VT("Mediation data fetched from server !");
    }
  }  // the request is released before the SDK starts
  InitializeMediation();
}

void Vantle::SetMediationKey() {
  switch (VTSettings::GetPlatform()) {
    case Shared::Platforms::Google:
    case Shared::Platforms::Amazon:
    case Shared::Platforms::UDP: MED_KEY = VTSettings::GetMediationKey_Google(); break;
    case Shared::Platforms::Apple: MED_KEY = VTSettings::GetMediationKey_Apple(); break;
  }
}

// The player's stored yes, or a region where consent is not required.
void Vantle::SetGDPRConsent() {
  ConsentGiven = SharedUtils::GDPRConsent() || (_Privacy && !_Privacy->isConsentRequired());
}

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
    if (VTSettings::GetValidation()) sdk.ValidateIntegration();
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
  PelkoAds::PelkoAds& ads = gameObject().AddComponent<PelkoAds::PelkoAds>();
  if (_PelkoAds) ads.TakeOverParkedRequests(*_PelkoAds);
  Retire(_PelkoAds);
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
  passRunning_ = false;
  std::vector<Waiting> waiting = std::move(waiting_);
  waiting_.clear();
  if (!IsInitialized) {
    if (gameObject().IsPendingDestroy() || retryDue_) return;
    retryDelay_ = retryDelay_ == 0 ? kFirstRetrySeconds : std::min(retryDelay_ * 2, kLongestRetrySeconds);
    retryDue_ = true;
    SharedUtils::ShowWarning_VT("Mediation start-up is tried again in " +
                                std::to_string(static_cast<int>(retryDelay_)) + " s" +
                                (waiting.empty() ? "" : "; the ad requests waiting for it are dropped") + ".");
    StartCoroutine(RetryStartup(retryDelay_));
    return;
  }
  retryDelay_ = 0;
  for (Waiting& w : waiting) w.request();
}

}  // namespace PelkoInteractive::Vantle
