// The on-screen form of the desktop native dialogues: the oldest open dialogue drawn as a modal
// box over a dimmed screen, one button per answer. Pressing a button answers the dialogue just
// as a script's `answer "TEXT"` does.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/sdk/DesktopNativeServices.h"
#include "scenes/KitScenes.h"

namespace scenes {

namespace {

// Mirrors the service's list of open dialogues as UI objects, holding at most the one for the
// front entry. Each change signal throws the old box away and builds a new one from the current
// state. A press only passes its text to the service; the box goes when the next signal arrives.
// EnsureNativeDialogView sets up the single view and its canvas.
class NativeDialogView : public engine::Component {
 public:
  void Awake() override {
    if (sdk::DesktopNativeServices* d = sdk::Desktop()) d->changed.Add(this, &NativeDialogView::Rebuild);
    // A dialogue opened before this view subscribed gave it no signal, so draw the current state
    // once here.
    Rebuild();
  }
  void OnDestroy() override {
    if (sdk::DesktopNativeServices* d = sdk::Desktop()) d->changed.Remove(this, &NativeDialogView::Rebuild);
  }

 private:
  engine::Ref<engine::GameObject> shown_;

  void Rebuild() {
    if (engine::GameObject* old = shown_.get()) {
      // Hidden first, so the old box stops showing and taking presses whenever the destruction
      // itself happens.
      old->SetActive(false);
      world().Destroy(*old);
    }
    shown_.reset();
    sdk::DesktopNativeServices* d = sdk::Desktop();
    if (!d || !d->HasOpenDialog()) return;
    // A copy, so the build does not depend on the service's list staying as it is.
    const sdk::DesktopNativeServices::Dialog dialog = d->dialogs().front();

    engine::RectTransform& dim = engine::RectTransform::Create("NativeDialog", &transform());
    dim.Stretch();
    auto& shade = dim.gameObject().AddComponent<engine::Image>();
    shade.color = {0, 0, 0, 0.55f};  // takes every press: the dialogue is modal

    engine::RectTransform& box = engine::RectTransform::Create("NativeDialogBox", &dim.transform());
    box.sizeDelta = {640, 600};
    auto& boxImage = box.gameObject().AddComponent<engine::Image>();
    boxImage.sprite.name = "DialogPanel";
    boxImage.color = {0.97f, 0.97f, 1.0f, 1};

    auto label = [&](const char* name, const std::string& text, int size, float y, float height) {
      engine::RectTransform& r = engine::RectTransform::Create(name, &box.transform());
      r.anchoredPosition = {0, y};
      r.sizeDelta = {540, height};
      auto& t = r.gameObject().AddComponent<engine::Text>();
      t.text = text;
      t.fontSize = size;
      t.color = {0.1f, 0.12f, 0.2f, 1};
    };
    label("NativeDialogTitle", dialog.title, 34, 240, 60);
    label("NativeDialogMessage", dialog.message, 24, 40, 320);

    const int n = static_cast<int>(dialog.buttons.size());
    const float width = 540.0f / float(n);
    for (int i = 0; i < n; ++i) {
      const std::string text = dialog.buttons[i];
      // The last button dismisses: its name lets the back key (Escape) press it.
      const std::string name = i == n - 1 ? "NativeDialogCloseButton" : "NativeDialogButton" + std::to_string(i);
      engine::RectTransform& r = engine::RectTransform::Create(name, &box.transform());
      // Equal slots across 540 units, each button centred in its own: two buttons give width 270
      // and centres -135 and 135, and each is drawn 250 wide, leaving a gap of 20.
      r.anchoredPosition = {-270 + width * (i + 0.5f), -220};
      r.sizeDelta = {width - 20, 80};
      auto& img = r.gameObject().AddComponent<engine::Image>();
      img.sprite.name = "Button";
      // The first answer is highlighted; a lone button is both first and last, so it is blue and
      // also takes the close name.
      img.color = i == 0 ? engine::Color{0.2f, 0.55f, 0.95f, 1} : engine::Color{0.75f, 0.78f, 0.85f, 1};
      auto& button = r.gameObject().AddComponent<engine::Button>();
      // The text is captured by value because the click comes after Rebuild has returned and its
      // locals are gone.
      button.onClick.AddListener(*this, [text] { sdk::AnswerNativeDialog(text); });
      engine::RectTransform& lr = engine::RectTransform::Create("Label", &r.transform());
      lr.Stretch();
      auto& t = lr.gameObject().AddComponent<engine::Text>();
      t.text = text;
      t.fontSize = 28;
      t.color = i == 0 ? engine::colors::white : engine::Color{0.1f, 0.12f, 0.2f, 1};
    }
    // The dimming layer is the root of the whole box, so this one reference is enough to remove
    // everything.
    shown_ = &dim.gameObject();
  }
};

}  // namespace

// Can be called repeatedly: an existing view is kept, so dialogues are not drawn twice.
void EnsureNativeDialogView() {
  if (engine::FindObjectOfType<NativeDialogView>()) return;
  engine::GameObject& root = engine::GameObject::Create("NativeDialogs");
  auto& canvas = root.AddComponent<engine::Canvas>();
  // Above the notification toasts (850) and below the fader (1000).
  canvas.sortingOrder = 900;
  root.AddComponent<engine::RectTransform>().Stretch();
  root.AddComponent<NativeDialogView>();
  // The view outlives scene changes, so an open dialogue stays up across a load.
  root.world().DontDestroyOnLoad(root);
}

}  // namespace scenes
