// The washers of this game: the "Washers" panel (player selection) with its turning preview, and
// the model switch of the washer in play.
//
// Prices fit the coin income (10 coins x level per won level, plus stars) and the shop's goods
// (scenes/KitStore.cpp): a player who buys each new thing as it becomes affordable gets the
// Bubbler at about level 14, the Turbo Tub at about 28 and the Golden Sponge, the last, at about
// 55; the Brushmaster comes free at level 12. The washer chosen is kept in the preferences store
// ("Washer.Chosen") and worn again at the next start, while it is still the player's.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "gameplay/SceneBehaviours.h"
#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_PlayerSelection.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Trace.h"
#include "platform/engine/UI.h"
#include "scenes/KitScenes.h"
#include "scenes/KitWidgets.h"
#include "scenes/PanelLayout.h"
#include "scenes/WasherModels.h"

namespace scenes {

namespace {

using namespace PelkoInteractive::Tessaly;
using namespace widgets;
using engine::Vector2;
using engine::Vector3;

struct WasherOffer {
  ItemPurchaseTypes type;
  int price;
  int level;
  const char* info;
};
// In the order of WasherModelNames().
const WasherOffer kOffers[] = {
    {ItemPurchaseTypes::None, 0, 0, ""},
    {ItemPurchaseTypes::VirtualItem, 700, 0, "Buy the Bubbler for 700 coins: round and full of bubbles."},
    {ItemPurchaseTypes::LevelBased, 0, 12, "Reach level 12 to unlock the Brushmaster and its roller."},
    {ItemPurchaseTypes::VirtualItem, 1300, 0, "Buy the Turbo Tub for 1300 coins: built for speed."},
    {ItemPurchaseTypes::VirtualItem, 3000, 0, "Buy the Golden Sponge for 3000 coins: fit for a palace kitchen."},
};

// Far below the belt, out of the main camera's view: the preview camera alone sees it.
constexpr Vector3 kStage{0, -200, 0};
constexpr float kModelMidY = -0.18f;  // the models reach from about -1.0 to 0.65
constexpr float kModelHeight = 1.75f;
constexpr float kPreviewFov = 30;
constexpr float kPreviewPitch = 12;  // degrees down: a three-quarter view of the casing

// Keeps the preview camera framing the turning model inside the panel's preview area: the
// model's height fills the area (its width, about 0.6 of its height, always fits then).
class WasherPreviewFraming : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> area;

  void LateUpdate() override {
    auto* cam = GetComponent<engine::Camera>();
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (!cam || !area || w <= 0 || h <= 0) return;
    const engine::Rect r = area->screenRect();
    if (r.width <= 0 || r.height <= 0) return;
    const Vector2 target{r.center().x / w * 2 - 1, r.center().y / h * 2 - 1};  // -1..1
    const float share = std::min(r.height, r.width / 0.6f) / h * 0.95f;
    const float tanHalf = std::tan(kPreviewFov * 0.5f * 3.14159265f / 180);
    const float distance = kModelHeight / (share * 2 * tanHalf);
    const float halfH = distance * tanHalf, halfW = halfH * cam->aspect();
    const engine::Quaternion rotation = engine::Euler(kPreviewPitch, 0, 0);
    const Vector3 centre = kStage + Vector3{0, kModelMidY, 0};
    const Vector3 position = centre - rotation * Vector3{target.x * halfW, target.y * halfH, distance};
    if (position == laid_) return;
    laid_ = position;
    transform().SetLocalRotation(rotation);
    transform().SetLocalPosition(position);
  }

 private:
  Vector3 laid_{0};
};

// "Your washer" under the name while the shown washer is the one in play.
class InUseLabel : public engine::Component {
 public:
  engine::Ref<TSK_PlayerSelection> selection;
  engine::Ref<engine::Text> text;
  void Update() override {
    if (!selection || !text) return;
    const bool inUse = selection->currentPlayer == GameManager::Instance().CurrentPlayer;
    text->text = inUse ? "Your washer" : "";
  }
};

// Whether washer i is the player's now: free, its level reached, or bought.
bool Owned(int i) {
  const SaveData* save = SaveData::Instance.get();
  if (i < 0 || i >= static_cast<int>(std::size(kOffers)) || !save) return i == 0;
  switch (kOffers[i].type) {
    case ItemPurchaseTypes::LevelBased: return save->Level >= kOffers[i].level;
    case ItemPurchaseTypes::VirtualItem:
      return i < static_cast<int>(save->PlayersData.size()) && save->PlayersData[i].isUnlocked;
    default: return true;
  }
}

// Keeps the chosen washer across starts: wears the stored choice at the start while it is still
// the player's (a reset progress takes bought washers away), and stores every new choice.
class RememberedWasher : public engine::Component {
 public:
  static constexpr std::string_view kKey = "Washer.Chosen";
  void Start() override {
    const int stored = engine::PlayerPrefs::GetInt(kKey, 0);
    GameManager::Instance().CurrentPlayer = Owned(stored) ? stored : 0;
    kept_ = GameManager::Instance().CurrentPlayer;
  }
  void Update() override {
    int& chosen = GameManager::Instance().CurrentPlayer;
    if (!Owned(chosen)) chosen = 0;
    if (chosen == kept_) return;
    kept_ = chosen;
    engine::PlayerPrefs::SetInt(kKey, chosen);
  }

 private:
  int kept_ = 0;
};

// The Buy button shows its price greyed, with the coins still missing, while the player cannot
// afford the washer shown.
class PriceTag : public engine::Component {
 public:
  engine::Ref<TSK_PlayerSelection> selection;
  engine::Ref<engine::Text> amount, caption;
  engine::Ref<engine::Image> face;
  void Update() override {
    const SaveData* save = SaveData::Instance.get();
    if (!selection || !save || selection->Players.empty()) return;
    const int price = selection->Players[selection->currentPlayer].VirtualItemPrice;
    const bool short_ = save->Coins < price;
    if (amount) amount->color = short_ ? engine::Color{0.8f, 0.82f, 0.86f, 1} : engine::colors::white;
    if (face) face->color = short_ ? kGrey : kGreen;
    if (caption) caption->text = short_ ? "\u2298 " + std::to_string(price - save->Coins) + " more" : "";
  }
};

// The washer in play shows the chosen model, in the menus too.
class ChosenWasherModel : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> models;
  void Update() override {
    const int chosen = GameManager::Instance().CurrentPlayer;
    if (chosen == shown_ || chosen < 0 || chosen >= static_cast<int>(models.size())) return;
    for (int i = 0; i < static_cast<int>(models.size()); ++i)
      if (models[i]) models[i]->SetActive(i == chosen);
    shown_ = chosen;
  }

 private:
  int shown_ = -1;
};

// A button's label size (the builder picks one from the size it was made with).
void Caption(engine::Button& button, int fontSize) {
  if (auto* label = button.GetComponentInChildren<engine::Text>()) label->fontSize = fontSize;
}

}  // namespace

std::vector<engine::GameObject*> WasherModelsOf(engine::GameObject* washer) {
  std::vector<engine::GameObject*> out;
  if (!washer) return out;
  for (const std::string& name : WasherModelNames())
    if (engine::Transform* t = washer->transform().Find(name)) out.push_back(&t->gameObject());
  if (!out.empty()) {
    auto& view = washer->AddComponent<ChosenWasherModel>();
    for (engine::GameObject* o : out) view.models.push_back(o);
  }
  return out;
}

void BuildPlayerSelectionPanel(engine::GameObject& group, engine::Transform* ui) {
  // On its own object: the panel's group is inactive while the menu shows.
  engine::GameObject::Create("RememberedWasher").AddComponent<RememberedWasher>();
  auto& selection = group.AddComponent<TSK_PlayerSelection>();
  selection.EnablePlayerInfo = true;
  selection.AdCounter = 3;

  // The stage: the models turn on it, seen by the panel's own camera (drawn over the belt).
  engine::GameObject& stage = engine::GameObject::Create("WasherStage", &group.transform());
  stage.transform().SetLocalPosition(kStage);
  stage.AddComponent<gameplay::RotateAround>().speed = 45;
  engine::GameObject& cameraObject = engine::GameObject::Create("WasherPreviewCamera", &group.transform());
  auto& cam = cameraObject.AddComponent<engine::Camera>();
  cam.fieldOfView = kPreviewFov;
  cam.depth = 1;
  cam.clearFlags = engine::CameraClearFlags::Skybox;
  auto& framing = cameraObject.AddComponent<WasherPreviewFraming>();

  const auto& names = WasherModelNames();
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    TSK_PlayerSelection::PlayerAttributes p;
    p.PlayerName = names[i];
    p.PlayerObject = &BuildWasherModel(i, &stage.transform());
    const WasherOffer& offer = kOffers[i];
    p.PurchaseType = offer.type;
    p.VirtualItemPrice = offer.price;
    p.LevelRequired = offer.level;
    p.PlayerInfo = offer.info;
    selection.Players.push_back(std::move(p));
    if (engine::Trace::IsOpen() && offer.type != ItemPurchaseTypes::None)
      engine::Trace::Emit("offer", {{"item", names[i]}, {"price", offer.price}, {"level", offer.level}});
  }

  // One frame for the panel: the preview above the controls in portrait, beside them in
  // landscape, scaled down as a whole on small windows.
  PanelLayout& layout = MakeFrame("PlayerSelectionLayout", ui, {700, 1240}, {1240, 680});
  engine::Transform* frame = &layout.transform();
  auto place = [&](engine::Component& widget, Vector2 landscape) {
    layout.Move(*widget.GetComponent<engine::RectTransform>(), landscape);
  };

  place(Label("PlayerSelectionTitle", frame, "Washers", {0, 560}, {560, 100}, 64, engine::colors::white), {310, 280});
  engine::Image& coins = Card("CoinsBadge", frame, {0, 470}, {260, 64}, {0.1f, 0.13f, 0.22f, 0.55f});
  place(coins, {310, 195});
  Card("CoinIcon", &coins.transform(), {-85, 0}, {44, 44}, {1.0f, 0.8f, 0.2f, 1}).sprite.name = "Coin Circle";
  selection.CoinsAmount = &Label("CoinsAmount", &coins.transform(), "0", {30, 0}, {160, 56}, 36, engine::colors::white);

  // Where the turning washer is framed (nothing is drawn here: the preview camera fills it).
  engine::RectTransform& area = Box("WasherPreviewArea", frame, {0, 200}, {440, 440});
  place(area, {-310, 0});
  framing.area = &area;

  selection.PreviousPlayer = &MakeButton("PreviousPlayer", frame, "<", {-290, 200}, {110, 110}, kBlue, selection,
                                         [&selection] { selection.SelectPrevious(); });
  selection.NextPlayer = &MakeButton("NextPlayer", frame, ">", {290, 200}, {110, 110}, kBlue, selection,
                                     [&selection] { selection.SelectNext(); });
  Caption(*selection.PreviousPlayer, 52);
  Caption(*selection.NextPlayer, 52);
  place(*selection.PreviousPlayer, {-560, 0});
  place(*selection.NextPlayer, {-60, 0});

  selection.PlayerName = &Label("PlayerName", frame, "", {0, -80}, {560, 76}, 52, engine::colors::white);
  place(*selection.PlayerName, {310, 95});
  auto& inUse = group.AddComponent<InUseLabel>();
  inUse.selection = &selection;
  inUse.text = &Label("InUseText", frame, "", {0, -140}, {480, 50}, 30, {1.0f, 0.95f, 0.6f, 1});
  place(*inUse.text, {310, 40});

  engine::Image& info = Card("PlayerInfo", frame, {0, -235}, {560, 110});
  place(info, {310, -55});
  selection.PlayerInfoObject = &info.gameObject();
  selection.PlayerInfoText = &Label("PlayerInfoText", &info.transform(), "", {0, 0}, {520, 96}, 26);

  // Buy and choose share one place: a washer is either locked (buy) or playable (choose).
  engine::Button& buy =
      MakeButton("PurchaseButton_Virtual", frame, "Buy", {0, -380}, {420, 110}, kGreen, selection, [] {});
  place(buy, {310, -185});
  Caption(buy, 36);
  if (auto* label = buy.GetComponentInChildren<engine::Text>())
    if (auto* r = label->GetComponent<engine::RectTransform>()) {
      r->anchorMin = {0, 0};
      r->anchorMax = {0.45f, 1};
    }
  Card("PriceCoin", &buy.transform(), {60, 0}, {40, 40}, {1.0f, 0.8f, 0.2f, 1}).sprite.name = "Coin Circle";
  selection.PurchaseAmount_Virtual =
      &Label("PurchaseAmount_Virtual", &buy.transform(), "0", {130, 0}, {140, 80}, 40, engine::colors::white);
  selection.PurchaseButton_Virtual = &buy;
  auto& tag = buy.gameObject().AddComponent<PriceTag>();
  tag.selection = &selection;
  tag.amount = selection.PurchaseAmount_Virtual;
  tag.face = buy.GetComponent<engine::Image>();
  tag.caption = &Label("PriceShortfall", &buy.transform(), "", {0, -75}, {420, 36}, 24, engine::colors::white);

  engine::Button& choose = MakeButton("ChoosePlayer", frame, "Choose", {0, -380}, {420, 110}, kBlue, selection,
                                      [&selection] { selection.SelectPlayer(); });
  place(choose, {310, -185});
  Caption(choose, 36);
  selection.ChoosePlayer = &choose.gameObject();

  engine::Button& back = MakeButton("BackButton", frame, "Back", {-230, -560}, {200, 90}, kGrey, selection,
                                    [&selection] { selection.BackButton(); });
  place(back, {-510, -285});
  Caption(back, 32);
}

}  // namespace scenes
