/*
 * Builds two panels that start hidden: one sells packs of undo moves for coins, the other only
 * carries a message and a way back. Each pack button goes through Guard, which compares the stored
 * coins with the pack's price, and its operation is ReverseManager's AddReverseMoves with the
 * pack's size. The managers receive references to their panels and texts here, so both must exist
 * first.
 */
#include "app/assembly/scene/ShopPanel.h"

#include <string>

#include "Scripts/ProgressKeys.h"
#include "Scripts/UiText.h"
#include "Source/Scripts/MainSlotManager.h"
#include "Source/Scripts/ReverseManager.h"
#include "app/assembly/scene/SceneKit.h"
#include "platform/store/Store.h"
#include "platform/ui/Keys.h"

namespace zorvane::assembly {

namespace {

// The panels' bodies, behind their content.
constexpr Place kShopCard{{0, -20}, {940, 1320}};
constexpr Place kSpotsCard{{0, 120}, {900, 720}};
constexpr Place kMovesTitle{{0, 520}, {900, 140}};
constexpr Place kMovesBalance{{0, 360}, {500, 100}};
// The packs are centred at 160, -30 and -220. A fourth would land at -410, on top of the status
// line at -420, so raising this count means moving the layout as well as having a price for the
// new pack.
constexpr int kPacks = 3;
constexpr float kFirstPackY = 160, kPackStep = 190;
constexpr zv::Vec2 kPackSize{600, 150};
constexpr Place kMovesStatus{{0, -420}, {800, 90}};
constexpr Place kMovesBack{{0, -580}, {420, 130}};

constexpr Place kSpotsTitle{{0, 420}, {900, 140}};
constexpr Place kSpotsBack{{0, -200}, {420, 130}};

constexpr float kTitleFont = 84, kSpotsTitleFont = 72, kBalanceFont = 60, kStatusFont = 48;

}  // namespace

void BuildShopPanels(GameSceneParts& p) {
  UiKit& ui = p.ui;
  ReverseManager& reverse = *p.reverse;
  // The guards below keep a reference to this store, so it must outlive the buttons.
  zv::KeyValueStore& store = p.world.Store();

  zv::GameObject& buyMoves = ui.Panel("buyReversseMovePanel", *p.panels, kDim);
  ui.Card("Shop card", buyMoves, kShopCard.pos, kShopCard.size);
  reverse.buyReversseMovePanel = buyMoves;
  ui.Label("Buy moves title", buyMoves, kCentre, kMovesTitle.pos, kMovesTitle.size, Tr(Ui::ShopTitle), kTitleFont)
      .shadow = true;
  reverse.coinText = ui.Label("coinText", buyMoves, kCentre, kMovesBalance.pos, kMovesBalance.size, "0", kBalanceFont);
  // Only packs with a price: any other count is free by the price table.
  for (int n = 1; n <= kPacks; ++n) {
    // Read once while building; the label and the guard share this value, so the price shown is
    // the price tested.
    const int price = ReverseManager::PriceOf(n);
    // Too few coins greys the pack; a tap still reaches the shop, whose status line says why.
    Guard(
        ui.Button("AddReverseMoves " + std::to_string(n), buyMoves, kCentre, {0, kFirstPackY - kPackStep * (n - 1)},
                  kPackSize, Tr(Ui::ShopPack, {std::to_string(n), std::to_string(price)}), "", nullptr, kGold),
        "AddReverseMoves", Call(reverse, &ReverseManager::AddReverseMoves, n),
        [&store, price]() -> const char* {
          // The balance is read anew at each call, so the answer follows spending. Having exactly
          // the price is enough: at a price of 30, 29 coins give the reason and 30 give null.
          return store.GetInt(keys::kCoin) < price ? Tr(Ui::ShopNotEnoughCoins).c_str() : nullptr;
        },
        zv::Ref<zv::Text>());
  }
  reverse.buyStatusText =
      ui.Label("buyStatusText", buyMoves, kCentre, kMovesStatus.pos, kMovesStatus.size, "", kStatusFont);
  zv::Button& movesBack = ui.Button("Continu", buyMoves, kCentre, kMovesBack.pos, kMovesBack.size, Tr(Ui::Back),
                                    "Continu", Call(reverse, &ReverseManager::Continu), kGrey);
  zv::BindKey(movesBack.gameObject(), zv::UiKey::Back);
  buyMoves.SetActive(false);

  zv::GameObject& buySlots = ui.Panel("buyPanel", *p.panels, kDim);
  ui.Card("Spots card", buySlots, kSpotsCard.pos, kSpotsCard.size);
  p.slots->buyPanel = buySlots;
  ui.Label("Buy spots title", buySlots, kCentre, kSpotsTitle.pos, kSpotsTitle.size, Tr(Ui::NoSpotsToAdd),
           kSpotsTitleFont)
      .shadow = true;
  // Closing goes through no manager: the listener switches the panel off itself, and does nothing
  // once the panel is gone.
  zv::Button& slotsBack = ui.Button(
      "Close buyPanel", buySlots, kCentre, kSpotsBack.pos, kSpotsBack.size, Tr(Ui::Back), "SetActive",
      [b = zv::Ref<zv::GameObject>(buySlots)] {
        if (b) b->SetActive(false);
      },
      kGrey);
  zv::BindKey(slotsBack.gameObject(), zv::UiKey::Back);
  buySlots.SetActive(false);
}

}  // namespace zorvane::assembly
