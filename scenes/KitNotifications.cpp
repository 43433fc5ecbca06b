// The kit's services of this game: the reminder notification with its texts, the leaderboard
// manager, and the desktop's form of a shown notification: a toast at the top of the screen.
#include <string>

#include "kit/TSK_LeaderboardManager.h"
#include "kit/TSK_NotificationManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/sdk/DesktopNotificationService.h"
#include "scenes/KitScenes.h"
#include "scenes/KitWidgets.h"

namespace scenes {

namespace {

using namespace PelkoInteractive::Tessaly;

// Drives the desktop notifications once a frame and shows the newest one that came due while
// the game runs, for a few seconds, over everything but the native dialogues.
class NotificationToastView : public engine::Component {
 public:
  static constexpr double kSeconds = 5;

  void Update() override {
    sdk::DesktopNotificationService* service = sdk::DesktopNotifications();
    if (!service) return;
    service->Tick();
    const auto& shown = service->shown();
    if (shown.size() > seen_) {
      Show(shown.back());
      shownAt_ = engine::Time::unscaledTime();
    }
    seen_ = shown.size();
    if (toast_ && toast_->activeSelf() && engine::Time::unscaledTime() - shownAt_ >= kSeconds) toast_->SetActive(false);
  }

 private:
  std::size_t seen_ = 0;
  double shownAt_ = 0;
  engine::Ref<engine::GameObject> toast_;
  engine::Ref<engine::Text> title_, body_;

  void Show(const sdk::LocalNotification& n) {
    if (!toast_) {
      using namespace widgets;
      engine::Image& card = Card("NotificationToast", &transform(), {0, -110}, {640, 150}, {0.1f, 0.13f, 0.22f, 0.92f});
      auto* r = card.GetComponent<engine::RectTransform>();
      r->anchorMin = r->anchorMax = {0.5f, 1};
      card.raycastTarget = false;  // never in the way of a press
      title_ = &Label("NotificationToastTitle", &card.transform(), "", {0, 38}, {600, 44}, 28, engine::colors::white);
      body_ = &Label("NotificationToastBody", &card.transform(), "", {0, -22}, {600, 70}, 24, {0.9f, 0.93f, 1, 1});
      title_->raycastTarget = body_->raycastTarget = false;
      toast_ = &card.gameObject();
    }
    title_->text = n.android.contentTitle;
    body_->text = n.alertBody;
    toast_->SetActive(true);
  }
};

}  // namespace

void BuildKitServices() {
  if (!engine::FindObjectOfType<NotificationToastView>()) {
    engine::GameObject& root = engine::GameObject::Create("NotificationToasts");
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 850;  // under the native dialogues (900)
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<NotificationToastView>();
    root.world().DontDestroyOnLoad(root);
  }
  if (!TSK_NotificationManager::Instance()) {
    auto& reminders = engine::GameObject::Create("NotificationManager").AddComponent<TSK_NotificationManager>();
    reminders.TimeValue = 24;  // a day after the last start
    reminders.UpdateTitleValue();
    reminders.Messages = {
        "The plates are piling up! Come back and wash them spotless.",
        "The belt is rolling again: your washer is waiting.",
        "Fresh soap, dirty dishes. Ready for the next level?",
    };
  }
  if (!TSK_LeaderboardManager::Instance())
    engine::GameObject::Create("LeaderboardManager").AddComponent<TSK_LeaderboardManager>().ExtractGID();
}

}  // namespace scenes
