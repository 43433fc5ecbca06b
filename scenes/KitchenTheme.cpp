#include "scenes/KitchenTheme.h"

#include <array>

#include "gameplay/Spawner.h"

namespace scenes {

namespace {

// Bright, friendly kitchens, each with a dish whose leftovers read clearly on its plates.
const std::array<KitchenLook, 5> kLooks{{
    // Mint tiles, oak and cream: tomato sauce.
    {{0.70f, 0.88f, 0.80f, 1},
     {0.95f, 0.97f, 0.95f, 1},
     {0.80f, 0.62f, 0.42f, 1},
     {0.96f, 0.92f, 0.82f, 1},
     {0.80f, 0.30f, 0.13f, 1},
     {0.98f, 0.98f, 1.00f, 1}},
    // Lemon tiles, grey stone and navy: curry.
    {{0.98f, 0.90f, 0.60f, 1},
     {0.82f, 0.80f, 0.74f, 1},
     {0.74f, 0.75f, 0.77f, 1},
     {0.22f, 0.30f, 0.48f, 1},
     {0.88f, 0.58f, 0.14f, 1},
     {1.00f, 0.97f, 0.92f, 1}},
    // Terracotta, walnut and sage: chocolate.
    {{0.93f, 0.62f, 0.50f, 1},
     {0.98f, 0.93f, 0.88f, 1},
     {0.52f, 0.36f, 0.24f, 1},
     {0.58f, 0.70f, 0.56f, 1},
     {0.40f, 0.22f, 0.12f, 1},
     {0.98f, 0.98f, 0.96f, 1}},
    // Blue and white, marble and cornflower: berry jam.
    {{0.78f, 0.86f, 0.98f, 1},
     {0.98f, 0.98f, 1.00f, 1},
     {0.92f, 0.92f, 0.94f, 1},
     {0.38f, 0.52f, 0.84f, 1},
     {0.62f, 0.12f, 0.34f, 1},
     {0.94f, 0.97f, 1.00f, 1}},
    // Lilac, slate and cherry red: pesto.
    {{0.82f, 0.76f, 0.94f, 1},
     {0.97f, 0.95f, 1.00f, 1},
     {0.36f, 0.38f, 0.44f, 1},
     {0.82f, 0.24f, 0.26f, 1},
     {0.36f, 0.52f, 0.16f, 1},
     {1.00f, 1.00f, 1.00f, 1}},
}};

int BandOf(int level) { return level < 1 ? 0 : ((level - 1) / 10) % static_cast<int>(kLooks.size()); }

}  // namespace

const KitchenLook& KitchenLookForLevel(int level) { return kLooks[static_cast<std::size_t>(BandOf(level))]; }

void SetUpKitchenRoom(engine::Material& sky) {
  // Wall z, counter top y, cupboard front z, tile size; the belt runs along x over -0.5 < z < 0.5
  // with its top at 0.85, standing a little above the counter.
  sky.SetColor("_Room", {1.7f, 0.52f, -1.5f, 0.42f});
  // The window on the wall: left, bottom, right, top.
  sky.SetColor("_Window", {-2.6f, 2.3f, -0.5f, 4.6f});
}

void KitchenTheme::Apply() {
  const int band = BandOf(gameplay::Spawner::CurrentLevel());
  if (band == shown_) return;
  shown_ = band;
  const KitchenLook& look = kLooks[static_cast<std::size_t>(band)];
  if (sky) {
    sky->SetColor("_Wall", look.wall);
    sky->SetColor("_Grout", look.grout);
    sky->SetColor("_Counter", look.counter);
    sky->SetColor("_Cabinet", look.cabinet);
  }
  if (dirt) dirt->SetColor(look.food);
  if (porcelain) porcelain->SetColor(look.porcelain);
}

}  // namespace scenes
