#include "houseads/PelkoAdsViews.h"

#include "common/EnumText.h"
#include "houseads/HouseAdsHost.h"
#include "houseads/PelkoAds.h"
#include "platform/engine/Application.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"

namespace PelkoInteractive::PelkoAds {

using Shared::AdTypes;

namespace {

// The house-ads component of the mediation controller, or null.
PelkoAds* HouseAds() { return HouseAdsHost::Current().HouseAds(); }

void TraceView(AdTypes kind, const char* event, const std::string& name) {
  engine::Trace::Emit("house_ad", {{"view", EnumText(kind)}, {"event", event}, {"name", name}});
}

void Show(const engine::Ref<engine::RawImage>& widget, const Picture& picture) {
  if (widget) widget->picture = picture;
}
void Show(const engine::Ref<engine::Text>& widget, const std::string& text) {
  if (widget) widget->text = text;
}

// Puts rect's centre at screen pixel (x, y) of its canvas.
void PlaceAt(engine::RectTransform& rect, float x, float y) {
  const engine::Canvas* canvas = rect.canvas();
  const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
  rect.anchorMin = rect.anchorMax = {0, 0};
  rect.pivot = {0.5f, 0.5f};
  rect.anchoredPosition = {x / scale, y / scale};
}

}  // namespace

void PelkoAdsView::Fill(const std::string& name, const std::string& url, engine::Button* button) {
  appURL = url;
  appName = name;
  if (button) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(*this, [this] { OpenURL(); });
  }
  TraceView(kind_, "displayed", appName);
  HouseAdsHost::Current().CrossPromoAdDisplayed(kind_, appName);
}

void PelkoAdsView::OpenURL() {
  engine::Application::OpenURL(appURL);
  TraceView(kind_, "clicked", appName);
  HouseAdsHost::Current().CrossPromoAdClicked(kind_, appName);
}

// Icon -------------------------------------------------------------------------------------------

void PelkoAdsIcon::CreateAd(Picture adIcon, const std::string& name, const std::string& url) {
  Show(Components.Icon, adIcon);
  Show(Components.Name, name);
  StartCoroutine(IconTimer());
  Fill(name, url, Components.DownloadBtn.get());
}

engine::Routine PelkoAdsIcon::IconTimer() {
  co_await engine::WaitForSeconds(IconTime);
  if (PelkoAds* ads = HouseAds()) ads->ShowIcon();
}

// Banner -----------------------------------------------------------------------------------------

void PelkoAdsBanner::CreateAd(Picture adIcon, const std::string& name, const std::string& promo,
                              const std::string& url) {
  Show(Components.Icon, adIcon);
  Show(Components.Name, name);
  Show(Components.PromoText, promo);
  if (Components.CloseBtn) {
    Components.CloseBtn->onClick.RemoveAllListeners();
    Components.CloseBtn->onClick.AddListener(*this, [this] { CloseInterstitial(); });
  }
  Fill(name, url, Components.DownloadBtn.get());
}

void PelkoAdsBanner::CloseInterstitial() {
  TraceView(kind_, "closed", appName);
  world().Destroy(gameObject());
}

// Interstitial -----------------------------------------------------------------------------------

void PelkoAdsInterstitial::CreateAd(Picture adImage, Picture adIcon, const std::string& name, const std::string& promo,
                                    const std::string& url) {
  Show(Components.Icon, adIcon);
  Show(Components.AdBG, adImage);
  Show(Components.AdImage, adImage);
  Show(Components.Name, name);
  Show(Components.PromoText, promo);
  Timer = 0;
  if (Components.CloseFill) Components.CloseFill->fillAmount = 0;
  if (Components.CloseBtn) {
    Components.CloseBtn->interactable = false;
    Components.CloseBtn->onClick.RemoveAllListeners();
    Components.CloseBtn->onClick.AddListener(*this, [this] { CloseInterstitial(); });
  }
  Fill(name, url, Components.DownloadBtn.get());
}

void PelkoAdsInterstitial::Update() {
  if (Timer < kCloseWait) {
    // The wait stands still while game time is stopped, and otherwise runs at the player's pace:
    // the level-end dialogue slows the game to the pause scale (0.01), behind which three seconds
    // of scaled time would keep the close control locked for five minutes.
    Timer += world().timeScale() > 0 ? world().unscaledDeltaTime() : 0;
    if (Components.CloseFill) Components.CloseFill->fillAmount = std::min(Timer, kCloseWait) / kCloseWait;
  }
  if (Timer >= kCloseWait) {
    Timer = kCloseWait;
    if (Components.CloseFill) Components.CloseFill->fillAmount = 1;
    if (Components.CloseBtn) Components.CloseBtn->interactable = true;
  }
}

void PelkoAdsInterstitial::CloseInterstitial() {
  TraceView(kind_, "closed", appName);
  world().Destroy(gameObject());
}

// Native -----------------------------------------------------------------------------------------

void PelkoAdsNative::CreateAd(Picture adImage, Picture adIcon, const std::string& name, const std::string& promo,
                              const std::string& url) {
  Show(Components.Icon, adIcon);
  Show(Components.AdImage, adImage);
  Show(Components.Name, name);
  Show(Components.PromoText, promo);
  Fill(name, url, Components.DownloadBtn.get());
}

void PelkoAdsNative::CreateAdWithPosition(float PosX, float PosY, Picture adImage, Picture adIcon,
                                          const std::string& name, const std::string& promo, const std::string& url) {
  CreateAd(std::move(adImage), std::move(adIcon), name, promo, url);
  if (NativeObject) PlaceAt(*NativeObject, PosX, PosY);
}

// Video ------------------------------------------------------------------------------------------

void PelkoAdsVideo::Awake() { player = GetComponent<engine::VideoPlayer>(); }

void PelkoAdsVideo::OnEnable() {
  if (player) player->loopPointReached.Add(this, &PelkoAdsVideo::ClipEnded);
}

void PelkoAdsVideo::OnDisable() {
  if (player) player->loopPointReached.Remove(this, &PelkoAdsVideo::ClipEnded);
}

void PelkoAdsVideo::ClipEnded(engine::VideoPlayer&) {
  // The next video plays in the shared view, also after a positioned one.
  if (PelkoAds* ads = HouseAds()) ads->ShowVideo(nullptr);
}

void PelkoAdsVideo::CreateAd(const std::string& videoUrl, const std::string& name, const std::string& appurl) {
  if (AppName) AppName->text = name;
  if (player) {
    player->source = engine::VideoPlayer::VideoSource::Url;
    player->url = videoUrl;
    player->Play();
  }
  Fill(name, appurl, gameObject().GetComponentInChildren<engine::Button>());
}

void PelkoAdsVideo::CreateAdWithPosition(float PosX, float PosY, const std::string& videoUrl, const std::string& name,
                                         const std::string& appurl) {
  positioned = true;
  CreateAd(videoUrl, name, appurl);
  if (VideoObject) PlaceAt(*VideoObject, PosX, PosY);
}

}  // namespace PelkoInteractive::PelkoAds
