#pragma once
// The five house-ad views. Each sits on the root of its template (scenes/ registers them), is
// filled by PelkoAds with a creative, the promoted game's name, a promo text and the address to
// open, reports each display and each tap to analytics through the mediation controller, and
// opens the game's page when tapped. Every fill sets the one tap handler anew, so a reused view
// opens the page once per tap. A view's main picture decodes in a later frame: the view is not
// drawn, and takes no tap, until it has, and its display is reported then; one that does not
// decode is never shown nor reported, and the view gives way (the icon to the next icon, the
// others close). A view on screen given a new picture keeps showing the old game until then.
#include <functional>
#include <memory>
#include <string>

#include "common/SharedTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/UI.h"
#include "platform/engine/VideoPlayer.h"

namespace PelkoInteractive::PelkoAds {

using Picture = std::shared_ptr<engine::Texture2D>;

struct IconData {
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::RawImage> Icon;
  engine::Ref<engine::Button> DownloadBtn;
};

// The banner and native views use the widgets they need and leave the others empty.
struct InterstitialData {
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::Text> PromoText;
  engine::Ref<engine::RawImage> Icon;
  engine::Ref<engine::RawImage> AdBG;
  engine::Ref<engine::RawImage> AdImage;
  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Image> CloseFill;  // filled 0..1 while the close control waits
  engine::Ref<engine::Button> DownloadBtn;
};

// What every view shares: the game it shows and the tap that opens it.
class PelkoAdsView : public engine::Component {
 public:
  std::string appURL;
  std::string appName;
  // Opens appURL (store and web addresses only) and reports one click when it was opened.
  void OpenURL();
  void Update() override { PollDisplay(); }
  // Pictures decoded in this frame are handed over after Update: polled again, the view shows in
  // the frame its picture is ready.
  void LateUpdate() override { PollDisplay(); }

 protected:
  explicit PelkoAdsView(Shared::AdTypes kind) : kind_(kind) {}
  // Stores the game, makes button the one tap handler, sets the widgets (widgets), and reports
  // one display unless told not to: at once, or once picture (the view's main creative) has
  // decoded. Until then a view not yet on screen stays hidden, and one on screen keeps its game
  // and widgets as they are.
  void Fill(const std::string& name, const std::string& url, engine::Button* button, bool report = true,
            Picture picture = nullptr, std::function<void()> widgets = {});
  // Shows the fill waiting for its picture when that has decoded; gives way when it failed.
  void PollDisplay();
  // The main picture did not decode: by default the view closes.
  virtual void PictureFailed();
  void ReportDisplay();
  // Whether the view is drawn and takes taps (its canvas is on).
  bool shown() const;
  void SetShown(bool shown);
  Shared::AdTypes kind_;
  Picture waitingFor_;
  bool revealed_ = false;  // a fill has been shown
  int fills_ = 0;          // Fill calls so far

 private:
  std::function<void()> pending_;  // the fill to apply once waitingFor_ has decoded
  bool reportDue_ = false;
};

class PelkoAdsIcon : public PelkoAdsView {
 public:
  PelkoAdsIcon() : PelkoAdsView(Shared::AdTypes::ICON) {}
  IconData Components;
  float IconTime = 12;  // seconds of game time one icon stays before the next one

  void CreateAd(Picture adIcon, const std::string& name, const std::string& url);
  // Waits IconTime of game time, then asks for the next icon (which fills this view again).
  engine::Routine IconTimer();

 protected:
  // The next icon takes its place; with none left the view closes.
  void PictureFailed() override;
};

class PelkoAdsBanner : public PelkoAdsView {
 public:
  PelkoAdsBanner() : PelkoAdsView(Shared::AdTypes::BANNER) {}
  InterstitialData Components;  // Icon, Name, PromoText, DownloadBtn

  void CreateAd(Picture adIcon, const std::string& name, const std::string& promo, const std::string& url);
  // The template's close control: removes the banner.
  void CloseInterstitial();
};

class PelkoAdsInterstitial : public PelkoAdsView {
 public:
  static constexpr float kCloseWait = 3;  // seconds before it may be closed, not counting stopped time
  PelkoAdsInterstitial() : PelkoAdsView(Shared::AdTypes::INTERSTITIAL) { ++existing_; }
  ~PelkoAdsInterstitial() override { --existing_; }
  // How many exist, in any world: mostly none, and then a per-frame search by type can be skipped.
  static int Existing() { return existing_; }
  InterstitialData Components;
  float Timer = 0;  // seconds since the fill (stopped time not counted), held at kCloseWait

  void CreateAd(Picture adImage, Picture adIcon, const std::string& name, const std::string& promo,
                const std::string& url);
  void CloseInterstitial();
  void Update() override;

 private:
  static inline int existing_ = 0;
};

class PelkoAdsNative : public PelkoAdsView {
 public:
  PelkoAdsNative() : PelkoAdsView(Shared::AdTypes::NATIVE) {}
  InterstitialData Components;                      // Icon, AdImage, Name, PromoText, DownloadBtn
  engine::Ref<engine::RectTransform> NativeObject;  // moved by the positioned variant

  void CreateAd(Picture adImage, Picture adIcon, const std::string& name, const std::string& promo,
                const std::string& url);
  // As CreateAd, then NativeObject's centre goes to (PosX, PosY): screen pixels from the lower left.
  void CreateAdWithPosition(float PosX, float PosY, Picture adImage, Picture adIcon, const std::string& name,
                            const std::string& promo, const std::string& url);
};

class PelkoAdsVideo : public PelkoAdsView {
 public:
  PelkoAdsVideo() : PelkoAdsView(Shared::AdTypes::VIDEO) {}
  engine::Ref<engine::Text> AppName;
  engine::Ref<engine::VideoPlayer> player;         // the player on this object
  engine::Ref<engine::RectTransform> VideoObject;  // moved by the positioned variant
  bool positioned = false;                         // filled by CreateAdWithPosition (not the shared video view)

  void CreateAd(const std::string& videoUrl, const std::string& name, const std::string& appurl);
  // As CreateAd, then VideoObject's centre goes to (PosX, PosY): screen pixels from the lower left.
  void CreateAdWithPosition(float PosX, float PosY, const std::string& videoUrl, const std::string& name,
                            const std::string& appurl);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Reports the showing's display once the clip is under way (a clip that does not open is not).
  void Update() override;
  // Shows the view once a clip has shown its first frame.
  void LateUpdate() override;

 private:
  void ClipEnded(engine::VideoPlayer& player);
  bool displayDue_ = false;
  bool clipShown_ = false;  // a clip has been under way since the view was last enabled
  // The clip on screen since the view was last enabled: the same clip again (a catalogue with one
  // video plays it in a loop) is the same showing, reported once.
  std::string showing_;
};

}  // namespace PelkoInteractive::PelkoAds
