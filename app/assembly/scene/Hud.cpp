/*
 * Builds the interface shown during play and hands its changing labels and buttons to the level
 * manager, which receives their taps. BuildHud needs the canvas and the level manager that
 * BuildGameControllers leaves in the parts. FollowCoinBalance is a separate, later step, because
 * it gathers coin labels that belong to other builders' panels as well as the one made here.
 */
#include "app/assembly/scene/Hud.h"

#include "Scripts/UiText.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/ReverseManager.h"
#include "app/assembly/CoinBalance.h"
#include "app/assembly/scene/SceneKit.h"
#include "platform/ui/Keys.h"

namespace zorvane::assembly {

namespace {

// A place is a position, then a size, with the position marking the middle. This bar therefore
// runs from 35 to 145 below the top edge, and the two buttons under the bars, centred at 230 and
// 120 high, start at 170.
constexpr Place kLevelBar{{0, -90}, {340, 110}};
constexpr Place kLevelCaption{{-55, 0}, {190, 90}};
constexpr Place kLevelNumber{{105, 0}, {120, 90}};
constexpr Place kCoinBar{{-170, -90}, {300, 110}};
constexpr Place kCoinIcon{{-95, 0}, {80, 80}};
constexpr Place kCoinCount{{40, 0}, {190, 90}};
constexpr Place kLivesBar{{170, -90}, {300, 110}};
constexpr Place kHeart{{-100, 0}, {80, 80}};  // the lives count sits on the heart
constexpr Place kLivesTimer{{45, 0}, {200, 90}};
constexpr Place kSettingButton{{-90, -230}, {120, 120}};
constexpr Place kRestartButton{{90, -230}, {120, 120}};
constexpr Place kButtonIcon{{0, 0}, {84, 84}};
// Over the booster row, which shows once play starts: nothing of the lot is under it.
constexpr Place kStartButton{{0, 250}, {620, 170}};

constexpr float kCaptionFont = 52, kLevelFont = 60, kCoinFont = 56, kLivesFont = 44, kTimerFont = 40;

}  // namespace

void BuildHud(GameSceneParts& p) {
  UiKit& ui = p.ui;
  zv::GameObject& hud = *p.hud;
  LevelManager& lm = *p.levelManager;

  zv::GameObject& levelBar = ui.Node("levelBar", hud, kTop, kLevelBar.pos, kLevelBar.size);
  levelBar.AddComponent<zv::Image>().color = kDim;
  UiKit::Style(levelBar, zv::ImageStyle::Bar);
  ui.Label("Level caption", levelBar, kCentre, kLevelCaption.pos, kLevelCaption.size, Tr(Ui::LevelCaption),
           kCaptionFont);
  // The figures given to these labels are starting text; the level manager holds the labels and
  // can replace them.
  lm.levelText = ui.Label("levelText", levelBar, kCentre, kLevelNumber.pos, kLevelNumber.size, "1", kLevelFont);
  zv::GameObject& coinBar = ui.Node("coinBar", hud, kTopRight, kCoinBar.pos, kCoinBar.size);
  coinBar.AddComponent<zv::Image>().color = kDim;
  UiKit::Style(coinBar, zv::ImageStyle::Bar);
  ui.Picture("Coin icon", coinBar, kCentre, kCoinIcon.pos, kCoinIcon.size, "coin", kGold);
  lm.gamePlayCoin = ui.Label("gamePlayCoin", coinBar, kCentre, kCoinCount.pos, kCoinCount.size, "0", kCoinFont);
  zv::GameObject& livesBar = ui.Node("Lives bar", hud, kTopLeft, kLivesBar.pos, kLivesBar.size);
  livesBar.AddComponent<zv::Image>().color = kDim;
  UiKit::Style(livesBar, zv::ImageStyle::Bar);
  ui.Picture("Heart", livesBar, kCentre, kHeart.pos, kHeart.size, "heart", kRed);
  lm.currentLivesText = ui.Label("currentLivesText", livesBar, kCentre, kHeart.pos, kHeart.size, "5", kLivesFont);
  lm.lifeManagerText =
      ui.Label("lifeManagerText", livesBar, kCentre, kLivesTimer.pos, kLivesTimer.size, Tr(Ui::LivesFull), kTimerFont);
  // The caption is empty because a picture is laid on the button instead. The field has to be set
  // first, as the gear is then parented through it.
  lm.settingButton = ui.Button("settingButton", hud, kTopRight, kSettingButton.pos, kSettingButton.size, "",
                               "SettingButton", Call(lm, &LevelManager::SettingButton), kGrey)
                         .gameObject();
  lm.restartButton = ui.Button("restartButton", hud, kTopLeft, kRestartButton.pos, kRestartButton.size, "",
                               "RestartButton", Call(lm, &LevelManager::RestartButton), kGrey)
                         .gameObject();
  ui.Picture("Gear", *lm.settingButton, kCentre, kButtonIcon.pos, kButtonIcon.size, "gear", kWhite);
  ui.Picture("Restart arrow", *lm.restartButton, kCentre, kButtonIcon.pos, kButtonIcon.size, "restart", kWhite);
  // Hidden from the outset, but already assigned, so BuildFraming can still list it among the
  // pieces above the lot.
  lm.restartButton->SetActive(false);
  // The first tap starts play; the button goes away with it.
  zv::Button& start = ui.Button("StartGame", hud, kBottom, kStartButton.pos, kStartButton.size, Tr(Ui::TapToPlay),
                                "StartGame", Call(lm, &LevelManager::StartGame), kGreen);
  // A second listener beside StartGame. It holds the button through a Ref and tests it, so a
  // button that is already gone is left alone.
  start.AddPersistentListener("SetActive", [b = zv::Ref<zv::GameObject>(start.gameObject())] {
    if (b) b->SetActive(false);
  });
  zv::BindKey(start.gameObject(), zv::UiKey::Confirm);

  p.levelBar = &levelBar;
  p.coinBar = &coinBar;
  p.livesBar = &livesBar;
}

void FollowCoinBalance(GameSceneParts& p) {
  LevelManager& lm = *p.levelManager;
  auto& balances = p.controllers->AddComponent<CoinBalance>();
  // The labels are taken as they stand at this call: one assigned to its field afterwards would
  // not be followed. The fail panel's label, for one, is set in BuildFailPanel.
  balances.texts = {lm.gamePlayCoin, p.reverse->coinText, lm.levelFailTotalCoins, lm.levelCompleteTotalCoins};
}

}  // namespace zorvane::assembly
