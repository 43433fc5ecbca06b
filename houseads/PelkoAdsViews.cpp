#include "houseads/PelkoAdsViews.h"

#include <utility>

#include "common/EnumText.h"
#include "houseads/HouseAdsHost.h"
#include "houseads/PelkoAds.h"
#include "platform/engine/Application.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"

namespace PelkoInteractive::PelkoAds {

using Shared::AdTypes;

namespace {

// The house-ads component of the mediation controller, or null.
PelkoAds* HouseAds() { return HouseAdsHost::Current().HouseAds(); }

// All views trace under the one name "house_ad". A closing is reported only here, while displays
// and taps also go to the controller.
void TraceView(AdTypes kind, const char* event, const std::string& name) {
  engine::Trace::Emit("house_ad", {{"view", EnumText(kind)}, {"event", event}, {"name", name}});
}

// A picture that is missing (a project without a usable icon) hides its widget: no blank square.
void Show(const engine::Ref<engine::RawImage>& widget, const Picture& picture) {
  if (!widget) return;
  widget->picture = picture;
  widget->SetEnabled(picture != nullptr);
}
void Show(const engine::Ref<engine::Text>& widget, const std::string& text) {
  if (widget) widget->text = text;
}

// Puts rect's centre at screen pixel (x, y) of its canvas.
void PlaceAt(engine::RectTransform& rect, float x, float y) {
  const engine::Canvas* canvas = rect.canvas();
  // Anchored positions are in canvas units, so screen pixels are divided by the canvas scale: at a
  // factor of 2, pixel (300, 100) becomes (150, 50). A missing canvas or a factor not above zero
  // counts as 1, which also rules out a division by zero.
  const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
  // With both anchors in the lower left corner and the pivot in the middle, anchoredPosition
  // measures from that corner to the rect's centre.
  rect.anchorMin = rect.anchorMax = {0, 0};
  rect.pivot = {0.5f, 0.5f};
  rect.anchoredPosition = {x / scale, y / scale};
}

}  // namespace

void PelkoAdsView::Fill(const std::string& name, const std::string& url, engine::Button* button, bool report,
                        Picture picture, std::function<void()> widgets) {
  ++fills_;
  pending_ = [this, name, url, tap = engine::Ref<engine::Button>(button), widgets = std::move(widgets)] {
    appURL = url;
    appName = name;
    if (engine::Button* b = tap.get()) {
      b->onClick.RemoveAllListeners();
      b->onClick.AddListener(*this, [this] { OpenURL(); });
    }
    if (widgets) widgets();
  };
  reportDue_ = report;
  waitingFor_ = std::move(picture);
  const bool decoded = !waitingFor_ || waitingFor_->ready();
  // A view not on screen yet is filled at once and hidden until the picture has decoded; one on
  // screen goes on showing its game until then.
  if (!revealed_ || decoded) std::exchange(pending_, {})();
  if (!revealed_ && !decoded) SetShown(false);
  PollDisplay();
}

void PelkoAdsView::ReportDisplay() {
  TraceView(kind_, "displayed", appName);
  HouseAdsHost::Current().CrossPromoAdDisplayed(kind_, appName);
}

bool PelkoAdsView::shown() const {
  const auto* canvas = GetComponent<engine::Canvas>();
  return !canvas || canvas->enabled();
}

void PelkoAdsView::SetShown(bool shown) {
  if (auto* canvas = GetComponent<engine::Canvas>()) canvas->SetEnabled(shown);
}

void PelkoAdsView::PollDisplay() {
  if (waitingFor_) {
    const auto state = waitingFor_->state();
    if (state == engine::Texture2D::State::Loading) return;
    waitingFor_.reset();
    if (state != engine::Texture2D::State::Ready) {
      pending_ = {};
      PictureFailed();
      return;
    }
  }
  if (pending_) std::exchange(pending_, {})();
  if (!revealed_ || !shown()) {
    revealed_ = true;
    SetShown(true);
  }
  if (std::exchange(reportDue_, false)) ReportDisplay();
}

void PelkoAdsView::PictureFailed() { world().Destroy(gameObject()); }

// A refused address (not http, https or a store link) or an opener that did not start opened
// nothing: no click is reported.
void PelkoAdsView::OpenURL() {
  if (!engine::Application::OpenURL(appURL)) return;
  TraceView(kind_, "clicked", appName);
  HouseAdsHost::Current().CrossPromoAdClicked(kind_, appName);
}

// Icon -------------------------------------------------------------------------------------------

void PelkoAdsIcon::CreateAd(Picture adIcon, const std::string& name, const std::string& url) {
  StartCoroutine(IconTimer());
  Fill(name, url, Components.DownloadBtn.get(), true, adIcon, [this, adIcon, name] {
    Show(Components.Icon, adIcon);
    Show(Components.Name, name);
  });
}

void PelkoAdsIcon::PictureFailed() {
  const int fills = fills_;
  if (PelkoAds* ads = HouseAds()) ads->ShowIcon();  // passes the broken one over
  // With no other icon to take its place, a view that showed none closes; one showing a good
  // icon keeps it.
  if (fills_ == fills && !revealed_) world().Destroy(gameObject());
}

engine::Routine PelkoAdsIcon::IconTimer() {
  co_await engine::WaitForSeconds(IconTime);
  // Looked up after the wait, because the controller may have gone in the meantime; the rotation
  // then ends here.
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
  Fill(name, url, Components.DownloadBtn.get(), true, adIcon);
}

void PelkoAdsBanner::CloseInterstitial() {
  TraceView(kind_, "closed", appName);
  // Takes the whole object, not only this component, so the banner's widgets go with it.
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
  Fill(name, url, Components.DownloadBtn.get(), true, adImage);
}

void PelkoAdsInterstitial::Update() {
  PollDisplay();
  if (!shown()) return;  // the wait starts when the ad is on screen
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
  Fill(name, url, Components.DownloadBtn.get(), true, adImage);
}

void PelkoAdsNative::CreateAdWithPosition(float PosX, float PosY, Picture adImage, Picture adIcon,
                                          const std::string& name, const std::string& promo, const std::string& url) {
  CreateAd(std::move(adImage), std::move(adIcon), name, promo, url);
  // Without NativeObject the ad is still filled and reported, but stays where it was.
  if (NativeObject) PlaceAt(*NativeObject, PosX, PosY);
}

// Video ------------------------------------------------------------------------------------------

void PelkoAdsVideo::Awake() { player = GetComponent<engine::VideoPlayer>(); }

// Relies on Awake having set player. Listening only while enabled keeps a disabled view from
// asking for the next video.
void PelkoAdsVideo::OnEnable() {
  if (player) player->loopPointReached.Add(this, &PelkoAdsVideo::ClipEnded);
}

void PelkoAdsVideo::OnDisable() {
  if (player) player->loopPointReached.Remove(this, &PelkoAdsVideo::ClipEnded);
  showing_.clear();
  displayDue_ = false;
  clipShown_ = false;
}

void PelkoAdsVideo::LateUpdate() {
  // Hidden until a clip shows its first frame: one that does not open never shows an empty card.
  if (!clipShown_ && player && player->isPlaying() && player->texture() && player->texture()->ready()) {
    clipShown_ = true;
    SetShown(true);
  }
}

void PelkoAdsVideo::Update() {
  if (displayDue_ && player && player->isPlaying() && player->time() > 0) {
    displayDue_ = false;
    ReportDisplay();
  }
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
  const bool again = videoUrl == showing_;
  showing_ = videoUrl;
  Fill(name, appurl, gameObject().GetComponentInChildren<engine::Button>(), false);
  if (!clipShown_) SetShown(false);
  if (!again) displayDue_ = true;
}

void PelkoAdsVideo::CreateAdWithPosition(float PosX, float PosY, const std::string& videoUrl, const std::string& name,
                                         const std::string& appurl) {
  // Set before the fill, so code reached through Fill's display report already sees the view as
  // positioned.
  positioned = true;
  CreateAd(videoUrl, name, appurl);
  if (VideoObject) PlaceAt(*VideoObject, PosX, PosY);
}

}  // namespace PelkoInteractive::PelkoAds
