/*
 * Builds the panels that open over play, all on one canvas, and starts each one made here switched
 * off. Every builder here stores its panel in the level manager, whose methods the buttons call,
 * so what a panel does is decided there. The win and shop panels come from their own builders
 * within the same sequence. Buttons that can be refused are made without a handler and get it from
 * a guard, together with a status label for the reason. BuildPanels sets the canvas first because
 * the builders hang their panels on it.
 */
#include "app/assembly/scene/Panels.h"

#include <string>

#include "Scripts/ProgressKeys.h"
#include "Scripts/UiText.h"
#include "Source/Scripts/LevelManager.h"
#include "app/assembly/Moments.h"
#include "app/assembly/scene/SceneKit.h"
#include "app/assembly/scene/ShopPanel.h"
#include "app/assembly/scene/VideoButton.h"
#include "app/assembly/scene/WinPanel.h"
#include "platform/store/Store.h"
#include "platform/ui/Keys.h"

namespace zorvane::assembly {

namespace {

// Between the canvas of play (10) and the menus (30).
constexpr int kPanelsOrder = 20;

// The panels' bodies, behind their content.
constexpr Place kFailCard{{0, -255}, {940, 830}};
// Spans from 530 down to -230 around the centre. The title's top at 500 and the lower button's
// foot at -190 stay inside it; moving either means resizing the card as well.
constexpr Place kRestartCard{{0, 150}, {900, 760}};
// Spans from 540 to -350, which leaves 40 above the title's top at 500 and 40 below the last
// button's foot at -310.
constexpr Place kNoLivesCard{{0, 95}, {900, 890}};
constexpr Place kSettingsCard{{0, -20}, {940, 1340}};
// The parking spots and the passengers at the front stay lit in the upper part of the lot; what
// the fail panel says and offers sits below them, on its card, which ends above the banner also
// on a 3:4 tablet.
constexpr Place kFailTitle{{0, 20}, {900, 140}};
constexpr zv::Vec2 kFailReason{0, -90};
constexpr Place kFailTotal{{30, -190}, {400, 110}};
constexpr Place kFailCoinIcon{{-130, -190}, {80, 80}};
constexpr Place kReviveStatus{{0, -270}, {900, 70}};
constexpr Place kRevive{{0, -370}, {600, 150}};
constexpr Place kFailLeave{{0, -540}, {460, 140}};  // give up, or try again once given up

constexpr Place kRestartTitle{{0, 420}, {900, 160}};
constexpr Place kKeepPlaying{{0, 120}, {560, 150}};
constexpr Place kRestartLeave{{0, -120}, {460, 140}};

constexpr Place kNoLivesTitle{{0, 420}, {900, 160}};
constexpr Place kNextLifeCaption{{0, 305}, {700, 70}};
constexpr Place kLifeTimer{{0, 220}, {500, 110}};
constexpr Place kLifeForAd{{0, -20}, {600, 170}};
constexpr Place kLifeAdStatus{{0, -125}, {900, 60}};
constexpr Place kLivesBack{{0, -240}, {460, 140}};

constexpr Place kSettingsTitle{{0, 520}, {900, 140}};

constexpr float kTitleFont = 96, kRestartTitleFont = 84, kTotalFont = 64, kStatusFont = 44, kTimerFont = 72;

// Giving up and trying again are two buttons in one place, and just one of them is meant to show
// at a time. The revive offer stands apart, guarded by the coin balance.
void BuildFailPanel(GameSceneParts& p) {
  UiKit& ui = p.ui;
  LevelManager& lm = *p.levelManager;
  zv::KeyValueStore& store = p.world.Store();

  zv::GameObject& fail = ui.Panel("levelFailPanel", *p.panels, kDim);
  ui.Card("Fail card", fail, kFailCard.pos, kFailCard.size);
  lm.levelFailPanel = fail;
  ui.Label("Fail title", fail, kCentre, kFailTitle.pos, kFailTitle.size, Tr(Ui::FailTitle), kTitleFont).shadow = true;
  DressFailPanel(ui, fail, lm, kFailReason);
  lm.levelFailTotalCoins =
      ui.Label("levelFailTotalCoins", fail, kCentre, kFailTotal.pos, kFailTotal.size, "0", kTotalFont);
  ui.Picture("Fail coin icon", fail, kCentre, kFailCoinIcon.pos, kFailCoinIcon.size, "coin", kGold);
  // Made before the revive button is guarded, since the guard needs somewhere to write the reason.
  zv::Text& reviveStatus =
      ui.Label("reviveStatusText", fail, kCentre, kReviveStatus.pos, kReviveStatus.size, "", kStatusFont);
  Guard(
      ui.Button("ReviveLevel", fail, kCentre, kRevive.pos, kRevive.size,
                Tr(Ui::FailRevive, {std::to_string(LevelManager::kRevivePrice)}), "", nullptr, kGold),
      "ReviveLevel", Call(lm, &LevelManager::ReviveLevel),
      [&store]() -> const char* {
        // Null means the revive may go ahead. A balance equal to the price is enough; one coin
        // less gives the message. The store is read at each check, so coins gained while the panel
        // is up count.
        return store.GetInt(keys::kCoin) < LevelManager::kRevivePrice ? Tr(Ui::FailNotEnoughCoins).c_str() : nullptr;
      },
      reviveStatus);
  lm.giveupbtn = ui.Button("giveupbtn", fail, kCentre, kFailLeave.pos, kFailLeave.size, Tr(Ui::GiveUp), "GiveUpButton",
                           Call(lm, &LevelManager::GiveUpButton), kGrey)
                     .gameObject();
  zv::Button& tryAgain = ui.Button("tryagainbtn", fail, kCentre, kFailLeave.pos, kFailLeave.size, Tr(Ui::TryAgain),
                                   "tryagainButton", Call(lm, &LevelManager::tryagainButton), kRed);
  LeadingIcon(ui, tryAgain, "restart");
  lm.tryagainbtn = tryAgain.gameObject();
  // Begins with giving up on show. Both buttons are kept in the level manager so that it can swap
  // them.
  lm.tryagainbtn->SetActive(false);
  fail.SetActive(false);
}

// Follows the fail panel's pattern of two buttons in one place, without the revive.
void BuildRestartPanel(GameSceneParts& p) {
  UiKit& ui = p.ui;
  LevelManager& lm = *p.levelManager;

  zv::GameObject& restart = ui.Panel("restartPanel", *p.panels, kDim);
  ui.Card("Restart card", restart, kRestartCard.pos, kRestartCard.size);
  lm.restartPanel = restart;
  ui.Label("Restart title", restart, kCentre, kRestartTitle.pos, kRestartTitle.size, Tr(Ui::RestartTitle),
           kRestartTitleFont)
      .shadow = true;
  zv::Button& keepPlaying =
      ui.Button("KeepPayingInRestartPanel", restart, kCentre, kKeepPlaying.pos, kKeepPlaying.size, Tr(Ui::KeepPlaying),
                "KeepPayingInRestartPanel", Call(lm, &LevelManager::KeepPayingInRestartPanel), kGreen);
  // The back key resumes play here, so pressing it cannot give up the level by accident.
  zv::BindKey(keepPlaying.gameObject(), zv::UiKey::Back);
  // The handlers are the same ones the fail panel uses, but the buttons are separate objects, so
  // the level manager needs a field for each panel's pair.
  lm.giveupbtnrestart_p = ui.Button("giveupbtnrestart_p", restart, kCentre, kRestartLeave.pos, kRestartLeave.size,
                                    Tr(Ui::GiveUp), "GiveUpButton", Call(lm, &LevelManager::GiveUpButton), kGrey)
                              .gameObject();
  zv::Button& restartAgain =
      ui.Button("tryagainbtnrestar_p", restart, kCentre, kRestartLeave.pos, kRestartLeave.size, Tr(Ui::TryAgain),
                "tryagainButton", Call(lm, &LevelManager::tryagainButton), kRed);
  LeadingIcon(ui, restartAgain, "restart");
  lm.tryagainbtnrestar_p = restartAgain.gameObject();
  lm.tryagainbtnrestar_p->SetActive(false);
  restart.SetActive(false);
}

void BuildNoLivesPanel(GameSceneParts& p) {
  UiKit& ui = p.ui;
  LevelManager& lm = *p.levelManager;

  zv::GameObject& noLives = ui.Panel("noLivePanel", *p.panels, kDim);
  ui.Card("No lives card", noLives, kNoLivesCard.pos, kNoLivesCard.size);
  lm.noLivePanel = noLives;
  ui.Label("No lives title", noLives, kCentre, kNoLivesTitle.pos, kNoLivesTitle.size, Tr(Ui::OutOfLives), kTitleFont)
      .shadow = true;
  ui.Label("Next life caption", noLives, kCentre, kNextLifeCaption.pos, kNextLifeCaption.size, Tr(Ui::NextLifeIn),
           kStatusFont);
  // The time written here is starting text; the level manager holds the label for the countdown.
  lm.getLiveTimerText =
      ui.Label("getLiveTimerText", noLives, kCentre, kLifeTimer.pos, kLifeTimer.size, "30:00", kTimerFont);
  // Has no handler yet: GuardVideo attaches it below, once the status label exists. Passing it
  // here as well would give the tap a way round the guard.
  zv::Button& lifeAd = ui.Button("GetLifeThroughRewardedAd", noLives, kCentre, kLifeForAd.pos, kLifeForAd.size,
                                 Tr(Ui::WatchAdForLife), "", nullptr, kGold);
  zv::Text& lifeAdStatus =
      ui.Label("lifeAdStatusText", noLives, kCentre, kLifeAdStatus.pos, kLifeAdStatus.size, "", kStatusFont);
  GuardVideo(lifeAd, "GetLifeThroughRewardedAd", Call(lm, &LevelManager::GetLifeThroughRewardedAd), lm, lifeAdStatus);
  // Offline or without an ad the player waits for the countdown, or leaves.
  zv::Button& livesBack = ui.Button("BackToMenu", noLives, kCentre, kLivesBack.pos, kLivesBack.size, Tr(Ui::LivesMenu),
                                    "BackToMenu", Call(lm, &LevelManager::BackToMenu), kGrey);
  // Unlike on the restart panel, the back key leaves for the menu.
  zv::BindKey(livesBack.gameObject(), zv::UiKey::Back);
  noLives.SetActive(false);
}

// Makes just the body and the title. The panel is also left in the shared parts, so that a later
// builder can put the controls on it.
void BuildSettingsFrame(GameSceneParts& p) {
  zv::GameObject& settings = p.ui.Panel("settingPanel", *p.panels, kDim);
  p.ui.Card("Settings card", settings, kSettingsCard.pos, kSettingsCard.size);
  p.levelManager->settingPanel = settings;
  p.ui.Label("Settings title", settings, kCentre, kSettingsTitle.pos, kSettingsTitle.size, Tr(Ui::SettingsTitle),
             kTitleFont)
      .shadow = true;
  // Children can still be added while the panel is switched off.
  settings.SetActive(false);
  p.settingsPanel = &settings;
}

}  // namespace

// Has to run before FollowCoinBalance, which reads the total label that the fail panel sets. The
// level manager must already be in the parts, as the builders store their panels and labels in it.
void BuildPanels(GameSceneParts& p) {
  p.panels = &p.ui.Canvas("Panels", kPanelsOrder);
  BuildWinPanel(p);
  BuildFailPanel(p);
  BuildRestartPanel(p);
  BuildNoLivesPanel(p);
  BuildShopPanels(p);
  BuildSettingsFrame(p);
}

}  // namespace zorvane::assembly
