#include "app/assembly/scene/WinPanel.h"

#include <string>

#include "Scripts/UiText.h"
#include "Source/Scripts/LevelManager.h"
#include "app/assembly/Moments.h"
#include "app/assembly/scene/SceneKit.h"
#include "app/assembly/scene/VideoButton.h"
#include "platform/ui/Keys.h"

namespace zorvane::assembly {

namespace {

// The card sits in the middle of the room between the score strip along the top (its foot 320
// below the top) and the banner at the foot, which is the same from any screen's centre: on the
// shortest screens, 9:16 phones and 3:4 tablets, it still clears both. Its content is placed from
// the card's centre.
constexpr float kCardY = -85;
constexpr Place kWinCard{{0, kCardY}, {940, 1060}};
constexpr Place kTitle{{0, kCardY + 430}, {860, 150}};
constexpr Place kReward{{-200, kCardY + 190}, {300, 120}};
constexpr Place kDoubled{{200, kCardY + 190}, {300, 120}};
constexpr Place kRewardCaption{{-200, kCardY + 290}, {300, 70}};
constexpr Place kDoubledCaption{{200, kCardY + 290}, {300, 70}};
constexpr Place kTotal{{30, kCardY + 30}, {400, 110}};
constexpr Place kTotalIcon{{-130, kCardY + 30}, {80, 80}};
constexpr Place kFlyingCoins{{0, kCardY - 190}, {100, 100}};
constexpr int kFlyingCoinCount = 8;
constexpr float kFlyingCoinStep = 12, kFlyingCoinFirstX = -42;
constexpr zv::Vec2 kFlyingCoinSize{70, 70};
constexpr Place kDoubleGroup{{0, kCardY - 190}, {600, 200}};
constexpr Place kDoubleButton{{0, 0}, {560, 170}};
constexpr Place kDoubleStatus{{0, kCardY - 315}, {900, 70}};
constexpr Place kVideoIcon{{-230, 0}, {100, 100}};
constexpr Place kGoOn{{0, kCardY - 440}, {420, 130}};        // "no thanks" and "continue" share it
constexpr Place kCoinTarget{{-130, kCardY + 30}, {10, 10}};  // the balance's coin: the flying coins land in it
constexpr zv::Vec2 kLevelName{0, kCardY + 365};

constexpr float kTitleFont = 96, kRewardFont = 80, kCaptionFont = 44, kTotalFont = 64, kStatusFont = 44;

}  // namespace

void BuildWinPanel(GameSceneParts& p) {
  UiKit& ui = p.ui;
  LevelManager& lm = *p.levelManager;

  zv::GameObject& win = ui.Panel("levelCompletePanel", *p.panels, kDim);
  ui.Card("Win card", win, kWinCard.pos, kWinCard.size);
  lm.levelCompletePanel = win;
  ui.Label("Win title", win, kCentre, kTitle.pos, kTitle.size, Tr(Ui::WinTitle), kTitleFont).shadow = true;
  lm.levelCompleteCoinText =
      ui.Label("levelCompleteCoinText", win, kCentre, kReward.pos, kReward.size, "0", kRewardFont);
  lm.levelCompleteDoubleCoinText =
      ui.Label("levelCompleteDoubleCoinText", win, kCentre, kDoubled.pos, kDoubled.size, "0", kRewardFont);
  ui.Label("Reward caption", win, kCentre, kRewardCaption.pos, kRewardCaption.size, Tr(Ui::WinReward), kCaptionFont);
  ui.Label("Doubled caption", win, kCentre, kDoubledCaption.pos, kDoubledCaption.size, Tr(Ui::WinDoubled),
           kCaptionFont);
  lm.levelCompleteTotalCoins =
      ui.Label("levelCompleteTotalCoins", win, kCentre, kTotal.pos, kTotal.size, "0", kTotalFont);
  ui.Picture("Total coin icon", win, kCentre, kTotalIcon.pos, kTotalIcon.size, "coin", kGold);
  // The flying coins wait, hidden, where the double-reward button stands until they fly to the
  // balance (a greyed button must not show them through).
  zv::GameObject& coins = ui.Node("doubleCoinAnimation", win, kCentre, kFlyingCoins.pos, kFlyingCoins.size);
  for (int i = 0; i < kFlyingCoinCount; ++i)
    ui.Picture("Flying coin " + std::to_string(i + 1), coins, kCentre, {i * kFlyingCoinStep + kFlyingCoinFirstX, 0},
               kFlyingCoinSize, "coin", kGold)
        .gameObject()
        .transform()
        .SetLocalScale(zv::Vec3(0.0f));
  zv::GameObject& doubleGroup = ui.Node("Double reward", win, kCentre, kDoubleGroup.pos, kDoubleGroup.size);
  zv::Button& doubleButton = ui.Button("doubleCoinButton", doubleGroup, kCentre, kDoubleButton.pos, kDoubleButton.size,
                                       Tr(Ui::WinDoubleIt), "", nullptr, kGold);
  lm.doubleCoinButton = doubleButton.gameObject();
  zv::Text& doubleStatus =
      ui.Label("doubleStatusText", win, kCentre, kDoubleStatus.pos, kDoubleStatus.size, "", kStatusFont);
  // Offline or with no video to play, the plain reward is on offer instead (LevelManager).
  GuardVideo(doubleButton, "DoubleCoin", Call(lm, &LevelManager::DoubleCoin), lm, doubleStatus);
  lm.videoIcon = ui.Picture("videoIcon", doubleGroup, kCentre, kVideoIcon.pos, kVideoIcon.size, "video").gameObject();
  lm.notNowButton = ui.Button("notNowButton", win, kCentre, kGoOn.pos, kGoOn.size, Tr(Ui::WinNoThanks), "NotNow",
                              Call(lm, &LevelManager::NotNow, true), kGrey)
                        .gameObject();
  lm.notNowButton->transform().SetLocalScale(zv::Vec3(0.0f));
  lm.countinuButton = ui.Button("countinuButton", win, kCentre, kGoOn.pos, kGoOn.size, Tr(Ui::WinContinue), "NotNow",
                                Call(lm, &LevelManager::NotNow, false), kGreen)
                          .gameObject();
  lm.countinuButton->transform().SetLocalScale(zv::Vec3(0.0f));
  // Enter goes on with whichever of the two is shown.
  zv::BindKey(*lm.notNowButton, zv::UiKey::Confirm);
  zv::BindKey(*lm.countinuButton, zv::UiKey::Confirm);
  lm.doubleCoinAnimation = coins;
  lm.animationCoinTarget = ui.Node("animationCoinTarget", win, kCentre, kCoinTarget.pos, kCoinTarget.size);
  DressWinPanel(ui, win, lm, kLevelName);
  win.SetActive(false);
}

}  // namespace zorvane::assembly
