// The coin shop of this game: soaps that colour the washer's bubbles and belt finishes, sold by
// the kit's store on its own persistent panel (opened from the main menu's Shop button).
//
// A bought item is the player's for good: its button then reads "Use" and puts it on at no
// cost. The item in use is kept in the preferences store: "Store.Soap" and "Store.Belt" hold
// the item's id plus one (0: the game's own look). The shelf shows, before any tap, what each
// item is to the player: in use, owned, affordable, or locked with the coins still missing.
//
// Prices climb with the coin income (10 coins x level per won level, plus stars) so that, with
// the washers, a player who keeps winning gets something new every four to six levels up to
// about level 55: bench/policy_wins.sh reports when each becomes affordable.
#include <cstdint>
#include <memory>
#include <string>

#include "kit/SaveData.h"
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
    {"Lemon Soap", "soap.lemon", "Bubbles in sunny yellow.", 100, "Store.Soap", {1.0f, 0.95f, 0.45f, 0.9f}},
    {"Mint Soap", "soap.mint", "Fresh green bubbles.", 180, "Store.Soap", {0.45f, 1.0f, 0.7f, 0.9f}},
    {"Pink Soap", "soap.pink", "Bubbles in candy pink.", 800, "Store.Soap", {1.0f, 0.55f, 0.8f, 0.9f}},
    {"Oak Belt", "belt.oak", "A warm wooden finish for the conveyor.", 1040, "Store.Belt", {0.62f, 0.42f, 0.24f, 1}},
    {"Berry Soap", "soap.berry", "Deep purple bubbles.", 1600, "Store.Soap", {0.62f, 0.4f, 0.95f, 0.9f}},
    {"Steel Belt", "belt.steel", "Brushed steel, like a real kitchen's.", 1920, "Store.Belt", {0.72f, 0.75f, 0.8f, 1}},
    {"Gold Soap", "soap.gold", "Sparkling golden bubbles.", 2260, "Store.Soap", {1.0f, 0.82f, 0.25f, 0.95f}},
    {"Marble Belt", "belt.marble", "Polished white marble.", 2600, "Store.Belt", {0.93f, 0.92f, 0.9f, 1}},
};
constexpr int kGoodsCount = static_cast<int>(sizeof kGoods / sizeof kGoods[0]);

// The item in use for a slot (stored as id + 1), or -1 for the game's own look. An item no
// longer owned (the owned counts were cleared) is not worn.
int ItemInUse(const char* slot) {
  const int i = engine::PlayerPrefs::GetInt(slot, 0) - 1;
  if (i < 0 || i >= kGoodsCount || std::string(kGoods[i].slot) != slot) return -1;
  return TSK_StoreManager::OwnedCount(kGoods[i].identifier) > 0 ? i : -1;
}

// What each item is to the player, on its button while the shop is open: "In use" on the item
// worn, "Use" on one owned, the price on one affordable, and a greyed price with the coins still
// missing on one that is not.
class ShopShelf : public engine::Component {
 public:
  engine::Ref<TSK_StoreManager> store;
  void Update() override {
    if (!store || !store->StorePanel || !store->StorePanel->activeInHierarchy()) return;
    const SaveData* save = SaveData::Instance.get();
    const std::int64_t coins = save ? save->Coins : 0;
    for (int i = 0; i < kGoodsCount && i < static_cast<int>(store->VirtualItems.size()); ++i) {
      engine::Button* button = store->VirtualItems[i].ItemButton.get();
      if (!button) continue;
      const Goods& g = kGoods[i];
      const bool owned = TSK_StoreManager::OwnedCount(g.identifier) > 0;
      const bool worn = owned && ItemInUse(g.slot) == i;
      const bool short_ = !owned && coins < g.price;
      engine::Text* price = TextOf(*button, "Price");
      engine::Text* note = TextOf(*button, "Note");
      if (price) {
        price->text = worn ? "In use" : owned ? "Use" : std::to_string(g.price);
        price->color = worn ? kGreen : owned ? kBlue : short_ ? kLockedInk : kPriceInk;
      }
      if (note)
        note->text = short_ ? "\u2298 " + std::to_string(g.price - coins) + " more" : owned || worn ? "" : "Buy";
      if (auto* image = button->GetComponent<engine::Image>())
        image->color = worn     ? engine::Color{0.85f, 0.97f, 0.88f, 1}
                       : short_ ? kLockedCard
                                : engine::Color{1, 1, 1, 0.95f};
      if (auto* icon = button->transform().Find("Icon"))
        if (auto* img = icon->gameObject().GetComponent<engine::Image>()) img->color.a = short_ ? 0.4f : g.colour.a;
    }
  }

  static constexpr engine::Color kPriceInk{0.75f, 0.5f, 0.05f, 1};
  static constexpr engine::Color kLockedInk{0.55f, 0.57f, 0.62f, 1};
  static constexpr engine::Color kLockedCard{0.86f, 0.87f, 0.9f, 0.95f};

 private:
  static engine::Text* TextOf(engine::Button& button, const char* child) {
    engine::Transform* t = button.transform().Find(child);
    return t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
  }
};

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
  static int InUse(const char* slot) { return ItemInUse(slot); }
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
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener(*this, [this, i] { Use(i); });
    }
  }
};

engine::Button& ItemButton(engine::Transform* parent, const Goods& goods, const engine::Object& owner) {
  engine::Button& button =
      MakeButton(std::string("StoreItem_") + goods.identifier, parent, "", {0, 0}, {300, 130}, kCard, owner, [] {});
  button.GetComponent<engine::Image>()->color = {1, 1, 1, 0.95f};
  engine::Image& icon = Card("Icon", &button.transform(), {-100, 0}, {76, 76}, goods.colour);
  icon.raycastTarget = false;
  Label("Name", &button.transform(), "", {40, 34}, {210, 44}, 26).raycastTarget = false;
  Label("Price", &button.transform(), "", {40, -6}, {210, 40}, 28, ShopShelf::kPriceInk).raycastTarget = false;
  Label("Note", &button.transform(), "", {40, -44}, {210, 36}, 24, ShopShelf::kLockedInk).raycastTarget = false;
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
  engine::Image& card = Card("StoreCard", &panel.transform(), {0, 0}, {680, 940});
  card.color.a = 1;                                                // the menu must not show through
  card.gameObject().AddComponent<PanelLayout>().Card({680, 940});  // scaled down on small windows
  engine::Transform* c = &card.transform();
  Label("StoreTitle", c, "Shop", {0, 410}, {500, 80}, 54);
  engine::Image& badge = Card("StoreCoinsBadge", c, {0, 340}, {240, 56}, {0.1f, 0.13f, 0.22f, 0.85f});
  Card("StoreCoinIcon", &badge.transform(), {-80, 0}, {40, 40}, {1.0f, 0.8f, 0.2f, 1}).sprite.name = "Coin Circle";

  auto& store = root.AddComponent<TSK_StoreManager>();
  store.StorePanel = &panel;
  store.Coins = &Label("StoreCoins", &badge.transform(), "0", {25, 0}, {150, 50}, 32, engine::colors::white);
  for (int i = 0; i < kGoodsCount; ++i) {
    const Goods& g = kGoods[i];
    engine::Button& button = ItemButton(c, g, store);
    // Two columns, cheapest first.
    const int row = i / 2;
    button.GetComponent<engine::RectTransform>()->anchoredPosition = {i % 2 == 0 ? -160.0f : 160.0f,
                                                                      235.0f - 145.0f * static_cast<float>(row)};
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
  root.AddComponent<ShopShelf>().store = &store;
  MakeButton("CloseStoreButton", c, "Close", {0, -395}, {300, 90}, kBlue, store, [&store] { store.CloseStore(); });
}

}  // namespace scenes
