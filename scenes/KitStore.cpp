// The coin shop of this game: soaps that colour the washer's bubbles and a belt finish, sold by
// the kit's store on its own persistent panel (opened from the main menu's Shop button).
//
// A bought item is the player's for good: its button then reads "Use" and puts it on at no
// cost. The item in use is kept in the preferences store: "Store.Soap" and "Store.Belt" hold
// the item's id plus one (0: the game's own look).
#include <memory>
#include <string>

#include "kit/TSK_StoreManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Trace.h"
#include "platform/engine/UI.h"
#include "scenes/KitScenes.h"
#include "scenes/KitWidgets.h"
#include "scenes/PanelLayout.h"

namespace scenes {

namespace {

using namespace PelkoInteractive::Tessaly;
using namespace widgets;
using engine::Color;

struct Goods {
  const char* name;
  const char* identifier;
  const char* description;
  int price;
  const char* slot;  // preferences key of what it changes
  Color colour;
};
const Goods kGoods[] = {
    {"Pink Soap", "soap.pink", "Bubbles in candy pink.", 40, "Store.Soap", {1.0f, 0.55f, 0.8f, 0.9f}},
    {"Mint Soap", "soap.mint", "Fresh green bubbles.", 40, "Store.Soap", {0.45f, 1.0f, 0.7f, 0.9f}},
    {"Gold Soap", "soap.gold", "Sparkling golden bubbles.", 120, "Store.Soap", {1.0f, 0.82f, 0.25f, 0.95f}},
    {"Oak Belt", "belt.oak", "A warm wooden finish for the conveyor.", 200, "Store.Belt", {0.62f, 0.42f, 0.24f, 1}},
};
constexpr int kGoodsCount = static_cast<int>(sizeof kGoods / sizeof kGoods[0]);

// Applies what the player bought: the bubbles' colour and the belt's finish, now and at start.
class StoreEffects : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> bubbles;
  std::shared_ptr<engine::Material> belt;
  Color soapDefault{1}, beltDefault{1};

  void Start() override {
    if (bubbles) soapDefault = bubbles->startColor;
    if (belt) beltDefault = belt->color();
    if (TSK_StoreManager* store = TSK_StoreManager::Instance()) {
      store->OnItemPurchased.Add(this, &StoreEffects::Bought);
      Shelve(*store);
    }
    Apply();
  }
  void OnDestroy() override {
    if (TSK_StoreManager* store = TSK_StoreManager::Instance())
      store->OnItemPurchased.Remove(this, &StoreEffects::Bought);
  }

 private:
  static int IndexOf(const std::string& identifier) {
    for (int i = 0; i < kGoodsCount; ++i)
      if (identifier == kGoods[i].identifier) return i;
    return -1;
  }
  void Bought(std::string identifier) {
    const int i = IndexOf(identifier);
    if (i < 0) return;
    Use(i);
    if (TSK_StoreManager* store = TSK_StoreManager::Instance()) Shelve(*store);
  }
  void Use(int i) {
    engine::PlayerPrefs::SetInt(kGoods[i].slot, i + 1);
    Apply();
  }
  // The item in use for a slot (stored as id + 1), or -1 for the game's own look.
  static int InUse(const char* slot) {
    const int i = engine::PlayerPrefs::GetInt(slot, 0) - 1;
    return i >= 0 && i < kGoodsCount && std::string(kGoods[i].slot) == slot ? i : -1;
  }
  void Apply() {
    const int soap = InUse("Store.Soap"), finish = InUse("Store.Belt");
    if (bubbles) bubbles->startColor = soap >= 0 ? kGoods[soap].colour : soapDefault;
    if (belt) belt->SetColor(finish >= 0 ? kGoods[finish].colour : beltDefault);
  }
  // Owned items read "Use" and put the item on instead of selling it again.
  void Shelve(TSK_StoreManager& store) {
    for (int i = 0; i < kGoodsCount && i < static_cast<int>(store.VirtualItems.size()); ++i) {
      engine::Button* button = store.VirtualItems[i].ItemButton.get();
      if (!button || TSK_StoreManager::OwnedCount(kGoods[i].identifier) == 0) continue;
      if (engine::Transform* price = button->transform().Find("Price"))
        if (auto* text = price->gameObject().GetComponent<engine::Text>()) text->text = "Use";
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener(*this, [this, i] { Use(i); });
    }
  }
};

engine::Button& ItemButton(engine::Transform* parent, const Goods& goods, const engine::Object& owner) {
  engine::Button& button =
      MakeButton(std::string("StoreItem_") + goods.identifier, parent, "", {0, 0}, {300, 150}, kCard, owner, [] {});
  button.GetComponent<engine::Image>()->color = {1, 1, 1, 0.95f};
  engine::Image& icon = Card("Icon", &button.transform(), {-95, 10}, {80, 80}, goods.colour);
  icon.raycastTarget = false;
  Label("Name", &button.transform(), "", {45, 28}, {190, 50}, 28).raycastTarget = false;
  Label("Price", &button.transform(), "", {45, -28}, {190, 46}, 30, {0.75f, 0.5f, 0.05f, 1}).raycastTarget = false;
  return button;
}

}  // namespace

void BuildStore(const KitPanelsSetup& setup) {
  // What the player bought shows on this scene's washer and belt.
  auto& effects = engine::GameObject::Create("StoreEffects").AddComponent<StoreEffects>();
  effects.bubbles = setup.bubbles;
  effects.belt = setup.belt;
  if (TSK_StoreManager::Instance()) return;  // one store for the whole run
  engine::GameObject& root = engine::GameObject::Create("StoreManager");
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingOrder = 40;  // over the panels, under the native dialogues
  root.AddComponent<engine::RectTransform>().Stretch();

  engine::GameObject& panel = Panel("StorePanel", &root.transform());
  panel.AddComponent<engine::Image>().color = {0, 0, 0, 0.45f};  // modal shade
  engine::Image& card = Card("StoreCard", &panel.transform(), {0, 0}, {680, 660});
  card.color.a = 1;                                                // the menu must not show through
  card.gameObject().AddComponent<PanelLayout>().Card({680, 660});  // scaled down on small windows
  engine::Transform* c = &card.transform();
  Label("StoreTitle", c, "Shop", {0, 270}, {500, 80}, 54);
  engine::Image& badge = Card("StoreCoinsBadge", c, {0, 200}, {240, 56}, {0.1f, 0.13f, 0.22f, 0.85f});
  Card("StoreCoinIcon", &badge.transform(), {-80, 0}, {40, 40}, {1.0f, 0.8f, 0.2f, 1}).sprite.name = "Coin Circle";

  auto& store = root.AddComponent<TSK_StoreManager>();
  store.StorePanel = &panel;
  store.Coins = &Label("StoreCoins", &badge.transform(), "0", {25, 0}, {150, 50}, 32, engine::colors::white);
  for (int i = 0; i < kGoodsCount; ++i) {
    const Goods& g = kGoods[i];
    engine::Button& button = ItemButton(c, g, store);
    button.GetComponent<engine::RectTransform>()->anchoredPosition = {i % 2 == 0 ? -160.0f : 160.0f,
                                                                      i < 2 ? 55.0f : -105.0f};
    TSK_StoreManager::VirtualItem item;
    item.Name = g.name;
    item.Description = g.description;
    item.Identifier = g.identifier;
    item.Currency = CurrencyTypes::Coins;
    item.Price = g.price;
    item.Icon.name = std::string(g.slot) == "Store.Soap" ? "Bubble Circle" : "Panel";
    item.ItemButton = &button;
    store.VirtualItems.push_back(std::move(item));
    if (engine::Trace::IsOpen()) engine::Trace::Emit("offer", {{"item", g.name}, {"price", g.price}});
  }
  MakeButton("CloseStoreButton", c, "Close", {0, -250}, {300, 90}, kBlue, store, [&store] { store.CloseStore(); });
}

}  // namespace scenes
