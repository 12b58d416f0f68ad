/*
 * Builds the row of four boosters, the line above it that explains a refusal, and the panel
 * offered when no winning order is left. One local helper makes each booster's button, picture,
 * count, plus badge and lock, and writes the count and plus into references that, for undo and the
 * two spots, belong to their managers. Actions that can be refused are attached afterwards through
 * Guard, with a function that gives the reason. Last, the buttons and locks go to the level
 * manager. The HUD, the managers and the controllers object must exist before this runs.
 */
#include "app/assembly/scene/Boosters.h"

#include <string>
#include <utility>

#include "Scripts/ProgressKeys.h"
#include "Scripts/UiText.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/MainSlotManager.h"
#include "Source/Scripts/ReverseManager.h"
#include "app/assembly/Availability.h"
#include "app/assembly/Hint.h"
#include "app/assembly/StartCover.h"
#include "app/assembly/scene/SceneKit.h"
#include "app/assembly/scene/VideoButton.h"
#include "platform/store/Store.h"

namespace zorvane::assembly {

namespace {

constexpr Place kRow{{0, 250}, {1000, 200}};
constexpr zv::Vec2 kBoosterSize{220, 170};
// The boosters are 220 wide and stand 250 apart, which leaves 30 between them and 15 at each end
// of the 1000 wide row.
constexpr float kReverseX = -375, kTemporaryX = -125, kPermanentX = 125, kHintX = 375;
// Measured from the button's top right corner, it leaves 8 free at the top and at the right.
constexpr Place kBadge{{-44, -38}, {72, 60}};  // the count, and the plus badge over it, inside the corner
constexpr Place kIcon{{0, 18}, {88, 88}};      // between the badge and the caption
constexpr Place kCaption{{0, 30}, {220, 50}};  // under the booster, from its bottom
constexpr Place kStatus{{0, 390}, {900, 70}};
constexpr Place kNoWinPanel{{0, 560}, {900, 180}};
constexpr Place kNoWinUndo{{-220, 0}, {380, 130}};
constexpr Place kNoWinRestart{{220, 0}, {380, 130}};

const zv::Vec4 kSignBlue{0.10f, 0.30f, 0.78f, 1.0f};

constexpr float kBadgeFont = 40, kCaptionFont = 34, kLongCaptionFont = 30, kStatusFont = 44, kMaxFont = 56;

// Why undo cannot act now, or null.
std::function<const char*()> WhyNoUndo(ReverseManager& reverse, zv::KeyValueStore& store) {
  // Reads the stock and the manager at each call, so the answer is current at the tap. The stock
  // comes first: with none left, that is the reason given even when there is also no move to undo.
  // The pointer borrows the string that Tr returns and would dangle if Tr returned by value.
  return [r = zv::Ref<ReverseManager>(reverse), moves = zv::StoredInt(store, keys::kReverseMoves)]() -> const char* {
    if (moves.Get() <= 0) return Tr(Ui::NoUndoLeft).c_str();
    if (const ReverseManager* m = r.get(); m && m->car.empty()) return Tr(Ui::NothingToUndo).c_str();
    return nullptr;
  };
}

}  // namespace

// The helper lambdas here capture locals by reference and must not outlive this call. What runs on
// a tap captures Refs by value and tests them for null instead.
void BuildBoosters(GameSceneParts& p) {
  UiKit& ui = p.ui;
  zv::World& world = p.world;
  zv::GameObject& hud = *p.hud;
  LevelManager& lm = *p.levelManager;
  ReverseManager& reverse = *p.reverse;
  MainSlotManager& slots = *p.slots;

  // The start object is looked up by name, so it has to be in the HUD already; without it the row
  // gets neither a canvas group nor a cover.
  zv::GameObject& boosters = ui.Node("Boosters", hud, kBottom, kRow.pos, kRow.size);
  // "Tap to play" stands in the row's place until play starts.
  if (zv::GameObject* start = hud.ChildNamed("StartGame"))
    start->AddComponent<CoverWhileActive>().covered = boosters.AddComponent<zv::CanvasGroup>();
  // Makes one booster at `x` and returns its button and its lock. `count` and `plus` are outputs.
  // An empty `fn` leaves the button without an action until a guard adds one. Without `plusFn` the
  // plus is a plain picture, which takes no touches, so a tap on it still reaches the booster.
  auto booster = [&](const std::string& button, const std::string& lock, float x, const std::string& op,
                     std::function<void()> fn, const std::string& icon, const std::string& countName,
                     zv::Ref<zv::Text>& count, const std::string& plusName, zv::Ref<zv::GameObject>& plus,
                     std::function<void()> plusFn = nullptr, const std::string& plusOp = "") {
    zv::Button& b = ui.Button(button, boosters, kCentre, {x, 0}, kBoosterSize, "", op, std::move(fn));
    // The spots' pictures are parking signs: their colour is the sign's.
    const zv::Vec4 ink = icon == "bulb" ? kGold : icon == "undo" ? kWhite : kSignBlue;
    ui.Picture(button + " icon", b.gameObject(), kCentre, kIcon.pos, kIcon.size, icon, ink);
    count = ui.Label(countName, b.gameObject(), kTopRight, kBadge.pos, kBadge.size, "0", kBadgeFont);
    ui.Badge(*count, kRed);
    // The plus badge covers the count once the stock is used up; where it can, it opens the shop.
    plus = plusFn
               ? ui.Button(plusName, b.gameObject(), kTopRight, kBadge.pos, kBadge.size, Tr(Ui::BoosterPlus), plusOp,
                           std::move(plusFn), kGreen)
                     .gameObject()
               : ui.Picture(plusName, b.gameObject(), kTopRight, kBadge.pos, kBadge.size, "plus", kGreen).gameObject();
    // Both forms of the plus carry an image, so either can take the badge look; the button form
    // loses its button style here.
    UiKit::Style(*plus, zv::ImageStyle::Badge);
    plus->SetActive(false);
    // In the button's place and made after it, so it is drawn over it.
    zv::GameObject& l = ui.Picture(lock, boosters, kCentre, {x, 0}, kBoosterSize, "lock", kGrey).gameObject();
    UiKit::Style(l, zv::ImageStyle::Locked);
    return std::pair<zv::GameObject*, zv::GameObject*>{&b.gameObject(), &l};
  };
  auto caption = [&](const std::string& name, zv::GameObject& under, const std::string& text,
                     float font = kCaptionFont) {
    ui.Label(name, under, kBottom, kCaption.pos, kCaption.size, text, font);
  };
  // A locked booster says from which level it opens.
  auto opensAt = [&](zv::GameObject& lock, int level) {
    caption(lock.Name() + " caption", lock, Tr(Ui::BoosterOpensAt, {std::to_string(level)}));
  };
  // The action is empty on purpose: Guard attaches Reverse below, once the status line it writes
  // to exists.
  auto [rev, revLock] = booster("reverseButton", "reverseLock", kReverseX, "Reverse", nullptr, "undo",
                                "reverseMovesText", reverse.reverseMovesText, "plusIcon", reverse.plusIcon,
                                Call(reverse, &ReverseManager::AddReverseMovePanel), "AddReverseMovePanel");
  caption("Reverse caption", *rev, Tr(Ui::BoosterUndo));
  auto [tSlot, tLock] = booster("tParkingButton", "tParkingLock", kTemporaryX, "AddTemporarySlot", nullptr, "spot",
                                "tSlotText", slots.tSlotText, "tPlusIcon", slots.tPlusIcon);
  caption("Temporary caption", *tSlot, Tr(Ui::BoosterSpot));
  // The one booster whose action is passed straight in, with no guard and so no reason from here
  // on the status line.
  auto [pSlot, pLock] = booster("pParkingButton", "pParkingLock", kPermanentX, "AddPermanentSlot",
                                Call(slots, &MainSlotManager::AddPermanentSlot), "spot-forever", "pSlotText",
                                slots.pSlotText, "pPlusIcon", slots.pPlusIcon);
  caption("Permanent caption", *pSlot, Tr(Ui::BoosterSpotForever), kLongCaptionFont);
  // A booster that cannot act says why above the row.
  zv::Text& boosterStatus = ui.Label("boosterStatusText", hud, kBottom, kStatus.pos, kStatus.size, "", kStatusFont);
  zv::KeyValueStore& store = world.Store();
  Guard(*rev->Find<zv::Button>(), "Reverse", Call(reverse, &ReverseManager::Reverse), WhyNoUndo(reverse, store),
        boosterStatus);
  Guard(
      *tSlot->Find<zv::Button>(), "AddTemporarySlot", Call(slots, &MainSlotManager::AddTemporarySlot),
      [m = zv::Ref<MainSlotManager>(slots), spots = zv::StoredInt(store, keys::kTSlot)]() -> const char* {
        // Stock before room: with 0 spots the first line shows whatever the level, with 2 spots in
        // a level without extra slots the second, and otherwise null lets the tap through.
        if (spots.Get() <= 0) return Tr(Ui::NoSpotsLeft).c_str();
        if (const MainSlotManager* s = m.get(); s && !s->LevelHasExtraSlots()) return Tr(Ui::NoRoomForSpot).c_str();
        return nullptr;
      },
      boosterStatus);
  // The hint: the lot's solver names the next car of a winning order, or says none is left.
  auto& hint = p.controllers->AddComponent<HintController>();
  // Local, since the hint shows a fixed price and no manager has a stock to update in them.
  zv::Ref<zv::Text> hintPrice;
  zv::Ref<zv::GameObject> hintPlus;
  auto [hintB, hintLock] = booster("hintButton", "hintLock", kHintX, "Hint", nullptr, "bulb", "hintPriceText",
                                   hintPrice, "hintPlusIcon", hintPlus);
  hintPrice->text = std::to_string(HintController::kPrice);
  // A price, not a stock: a coin's gold.
  UiKit::Style(hintPrice->gameObject(), zv::ImageStyle::Badge);
  // Badge put its image on the count's own object, so it is found there and its red replaced.
  hintPrice->gameObject().Find<zv::Image>()->color = kGold;
  caption("Hint caption", *hintB, Tr(Ui::BoosterHint));
  hint.statusText = boosterStatus;
  // Short of coins with no video held, a refused tap still asks for one.
  AskForVideoWhenRefused(*hintB->Find<zv::Button>(), "Hint", lm,
                         [h = zv::Ref<HintController>(hint)] { return h && h->WhyNot(); });
  // The reason's text is what counts here, where the call above only asks whether there is one. If
  // the controller is gone, neither finds a reason.
  Guard(
      *hintB->Find<zv::Button>(), "Hint", Call(hint, &HintController::Ask),
      [h = zv::Ref<HintController>(hint)]() -> const char* { return h ? h->WhyNot() : nullptr; }, boosterStatus);
  // Made without a parent, as a 3D label in the world rather than in the interface. The controller
  // gets both the label and the object, which starts hidden.
  zv::GameObject& marker = world.CreateObject("hintMarker");
  hint.markerLabel = marker.AddComponent<zv::TextLabel3D>();
  hint.markerLabel->text = Tr(Ui::HintMarker);
  hint.markerLabel->color = kGold;
  hint.marker = marker;
  marker.SetActive(false);
  // No winning order is left: undo the last move or start the level again.
  zv::GameObject& noWin = ui.Node("hintNoWinPanel", hud, kBottom, kNoWinPanel.pos, kNoWinPanel.size);
  noWin.AddComponent<zv::Image>().color = kDim;
  UiKit::Style(noWin, zv::ImageStyle::Card);
  // Left without an action, since the guard below brings it with the same reasons as the undo
  // booster.
  zv::Button& noWinUndo = ui.Button("hintUndoButton", noWin, kCentre, kNoWinUndo.pos, kNoWinUndo.size, Tr(Ui::HintUndo),
                                    "", nullptr, kGreen);
  LeadingIcon(ui, noWinUndo, "undo");
  Guard(
      noWinUndo, "HintUndo",
      [h = zv::Ref<HintController>(hint), r = zv::Ref<ReverseManager>(reverse)] {
        // The panel closes before the move is undone. The two are tested apart, so undo works even
        // if the hint controller is gone.
        if (HintController* c = h.get()) c->CloseNoWin();
        if (ReverseManager* m = r.get()) m->Reverse();
      },
      WhyNoUndo(reverse, store), boosterStatus);
  LeadingIcon(ui,
              ui.Button(
                  "hintRestartButton", noWin, kCentre, kNoWinRestart.pos, kNoWinRestart.size, Tr(Ui::HintRestart),
                  "HintRestart",
                  [h = zv::Ref<HintController>(hint), l = zv::Ref<LevelManager>(lm)] {
                    // Closed first, so that the panel is not touched once the restart has begun.
                    if (HintController* c = h.get()) c->CloseNoWin();
                    if (LevelManager* m = l.get()) m->RestartButton();
                  },
                  kRed),
              "restart");
  hint.noWinPanel = noWin;
  noWin.SetActive(false);
  opensAt(*hintLock, LevelManager::kHintFromLevel);
  lm.hintButton = *hintB;
  lm.hintLock = *hintLock;
  // Without a level to play `playing` is negative and would turn into a huge index; playingLevel
  // is set only when it is 0 or more, so this test covers the index and both pointers.
  if (p.playingLevel) hint.Setup(*p.playingLevel, *p.playingLot, p.built[static_cast<std::size_t>(p.playing)]);
  // The captions take their numbers from the level manager's own constants, so the two cannot
  // drift apart.
  opensAt(*revLock, LevelManager::kReverseFromLevel);
  opensAt(*tLock, LevelManager::kTemporarySlotFromLevel);
  opensAt(*pLock, LevelManager::kPermanentSlotFromLevel);
  // Each button goes over with its lock. Both were left active, so which of the two shows is not
  // settled here.
  lm.reverseButton = *rev;
  lm.reverseLock = *revLock;
  lm.tParkingButton = *tSlot;
  lm.tParkingLock = *tLock;
  lm.pParkingButton = *pSlot;
  lm.pParkingLock = *pLock;
  slots.pSlotButton = *pSlot;
  // Takes the permanent spot's place. The slot manager holds both this picture and the button, so
  // it can swap one for the other.
  slots.pSlotMax = ui.Picture("pSlotMax", boosters, kCentre, {kPermanentX, 0}, kBoosterSize, "max", kGold).gameObject();
  UiKit::Style(*slots.pSlotMax, zv::ImageStyle::Button);
  ui.Label("pSlotMax caption", *slots.pSlotMax, kCentre, {0, 0}, kBoosterSize, Tr(Ui::BoosterMax), kMaxFont);

  // The row belongs to the world, so the pointer stays good after this function returns.
  p.boosters = &boosters;
}

}  // namespace zorvane::assembly
