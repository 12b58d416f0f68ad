#include "Source/Scripts/LevelManager.h"
#include "Scripts/ProgressKeys.h"
#include "Scripts/SavedCount.h"
#include "Scripts/UiText.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>

#include "Scripts/LifeManager.h"
#include "Scripts/ads/AdControllers.h"
#include "Scripts/analytics/AnalyticsInit.h"
#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/MainSlotManager.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "Source/Scripts/ReverseManager.h"
#include "Source/Scripts/UI/Screens/PauseGameScreen.h"
#include "platform/core/RunState.h"
#include "platform/device/Network.h"
#include "platform/device/Random.h"
#include "platform/presentation/Camera.h"
#include "platform/store/Store.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zorvane {

zv::Ref<LevelManager> LevelManager::instance;
bool LevelManager::isTouch = false;

[[maybe_unused]] const bool kStateRegistered = zv::RunState::Register(zv::StateScope::Attempt, [] {
  LevelManager::instance.Reset();
  LevelManager::isTouch = false;
});

namespace {
using keys::kCoin;
using keys::kCurrentLives;
using keys::kLevel;
using keys::kLevelNo;
using keys::kOldLevel;
using keys::kTSlot;
using keys::kUnlimitedLives;

constexpr int kFreeTokenFromLevel = 10;

// The other controllers publish themselves (`instance`) when they run, and a scene may lack
// them (the ads and analytics before their start-up, a test's small scene): those are tested.

// The scene fields the manager acts on are required (DeclareRequiredFields): going through one
// that is unset is a wiring mistake, which checked builds stop at.
void Show(const zv::Ref<zv::GameObject>& obj, bool shown) { obj->SetActive(shown); }
void Write(const zv::Ref<zv::Text>& text, int value) { text->text = std::to_string(value); }
void Write(const zv::Ref<zv::Text>& text, const char* value) { text->text = value; }
// The level and coin bars may be left out: a scene that keeps the top bar in view through play
// (the assembled game does, so the numbers on it stay in sight) does not hand them over.
void ShowBar(const zv::Ref<zv::GameObject>& bar, bool shown) {
  if (zv::GameObject* b = bar.get()) b->SetActive(shown);
}
// Shows the booster button from its level on, and its lock before.
void BoosterRow(bool available, const zv::Ref<zv::GameObject>& button, const zv::Ref<zv::GameObject>& lock) {
  Show(button, available);
  Show(lock, !available);
}
void LogAnalytics(const char* name) {
  if (!AnalyticsInit::isAnalyticsInitialized) return;
  if (AnalyticsInit* a = AnalyticsInit::isAnalyticsInst.get()) a->LogEvent(name);
}
// Tween helpers of the win panel.
void PulseVideoIcon(zv::World& world, zv::GameObject& icon) {
  world.Tweens()
      .Scale(icon, 0.2f, 2.0f)
      .SetEase(zv::Ease::InOutSine)
      .SetLoops(-1, zv::LoopKind::Yoyo)
      .SetId(zv::TweenKeyOf(icon));
}
void StopPulse(zv::World& world, zv::GameObject& icon) { world.Tweens().Kill(zv::TweenKeyOf(icon)); }
void ScaleTo(zv::World& world, zv::GameObject& obj, float scale, float seconds, bool bounce) {
  zv::Tween& t = world.Tweens().Scale(obj, scale, seconds);
  if (bounce) t.SetEase(zv::Ease::OutBounce);
}
// The counter gives a little jump as each coin lands in it.
void Pop(zv::World& world, zv::GameObject& counter) {
  const zv::TweenKey key = zv::TweenKeyOf(counter);
  world.Tweens().Kill(key);
  counter.transform().SetLocalScale(zv::Vec3(1.0f));
  world.Tweens().Scale(counter, 1.3f, 0.08f).SetEase(zv::Ease::OutQuad).SetLoops(2, zv::LoopKind::Yoyo).SetId(key);
}
// A coin flies to the target and, landing, goes into the counter: it shrinks away as the counter
// jumps and the coins it carries join the balance. Interface coins are laid out by their rects,
// not by their transforms' positions, so they fly in the canvas's units to where the target shows.
void FlyTo(zv::World& world, zv::GameObject& coin, zv::GameObject& target, float seconds,
           zv::Ref<LevelManager> manager, int carries) {
  auto landed = [&world, coinRef = zv::Ref<zv::GameObject>(coin), manager, carries] {
    if (LevelManager* m = manager.get()) m->CoinLanded(carries);
    if (zv::GameObject* c = coinRef.get(); c && c->Find<zv::RectTransform>())
      world.Tweens().Scale(*c, 0.0f, 0.12f).SetEase(zv::Ease::InQuad);
  };
  zv::RectTransform* rect = coin.Find<zv::RectTransform>();
  if (!rect || !target.Find<zv::RectTransform>()) {
    world.Tweens().Move(coin, target.transform().Position(), seconds).SetEase(zv::Ease::InOutQuad).OnComplete(landed);
    return;
  }
  const zv::PointerRouter* router = world.GetPointerRouter();
  const zv::Vec2 screen = router && router->ScreenSize().x > 0.0f ? router->ScreenSize() : zv::Vec2{1080.0f, 1920.0f};
  const zv::Vec2 to = rect->anchoredPosition + zv::ComputeCanvasRect(target, screen).Center() -
                      zv::ComputeCanvasRect(coin, screen).Center();
  // The tween dies with the coin, and so does its rect: the plain pointer cannot outlive it.
  world.Tweens()
      .To(
          coin, [rect] { return zv::Vec3(rect->anchoredPosition, 0.0f); },
          [rect](zv::Vec3 p) {
            rect->anchoredPosition = {p.x, p.y};
          },
          zv::Vec3(to, 0.0f), seconds)
      .SetEase(zv::Ease::InOutQuad)
      .OnComplete(landed);
}
void ShowInterstitial() {
  if (InterstitialAdController* ad = InterstitialAdController::instance.get()) ad->ShowAd();
}
// Tells the ad service's pacing where play stands. The level is the player's progress, so a level
// replayed from the map counts as far as the player has come.
void NotePlay(zv::World& world, zv::PlayMoment moment, int played) {
  world.Ads().NotePlay(moment, std::max(played, world.Store().GetInt(kLevelNo)));
}
}  // namespace

// ---- level start

void LevelManager::OnCreate() {
  auto& store = world().Store();
  if (!store.HasKey(kLevel)) store.SetInt(kLevel, 0);
  if (!store.HasKey(kLevelNo)) store.SetInt(kLevelNo, 1);
  if (!store.HasKey(kCoin)) store.SetInt(kCoin, 0);
  if (!store.HasKey(kOldLevel)) store.SetInt(kOldLevel, 1);
  saved::HoldInRange(store, kLevelNo, 1, INT_MAX);
  saved::HoldInRange(store, kCoin, 0, INT_MAX);
}

namespace {
// Wide, since a saved "Level no" edited by hand may be any int and its index one below it.
int FoldLevel(long long chosen, int count) {
  if (count == 0) return -1;
  if (chosen >= 0 && chosen < count) return static_cast<int>(chosen);
  if (count <= LevelManager::kFirstReplayLevel) return static_cast<int>(((chosen % count) + count) % count);
  const long long span = count - LevelManager::kFirstReplayLevel;
  return LevelManager::kFirstReplayLevel +
         static_cast<int>((((chosen - LevelManager::kFirstReplayLevel) % span) + span) % span);
}
}  // namespace

int LevelManager::PlayableLevelIndex(int chosen) const { return FoldLevel(chosen, static_cast<int>(levels.size())); }

int LevelManager::LevelToPlay(const zv::KeyValueStore& store, bool forced, int levelNo, int count) {
  if (forced) return FoldLevel(levelNo, count);
  // Defaults as OnCreate writes them.
  const int n = store.HasKey(kLevelNo) ? store.GetInt(kLevelNo) : 1;
  const int replay = store.HasKey(kLevel) ? store.GetInt(kLevel) : 0;
  return FoldLevel(n > count ? replay : n - 1LL, count);
}

void LevelManager::OnFirstRun() {
  auto& store = world().Store();
  Write(gamePlayCoin, store.GetInt(kCoin));
  isTouch = true;
  instance = zv::Ref<LevelManager>(this);

  // The number shown for this attempt: the forced level's, else the saved one. The level bar shows
  // the level being played, also when it is an earlier one chosen on the map. The daily level
  // counts as the level reached, for the events and the ad pacing, and is shown as "Daily".
  _levelNumber = forceLoadLevel && !daily ? levelNo + 1 : store.GetInt(kLevelNo);
  Write(levelText, _levelNumber);
  if (daily) Write(levelText, Tr(Ui::DailyCaption).c_str());
  // The win and loss texts are made now, so that the frames of the win and the loss allocate nothing.
  if (zv::Text* name = levelCompleteNameText.get())
    name->text = daily ? Tr(Ui::DailyButton) : Tr(Ui::WinLevelName, {std::to_string(_levelNumber)});
  if (zv::Text* reason = levelFailReasonText.get()) {
    std::size_t longest = 0;
    for (int k = 0; k < 2 * kNamedColours; ++k) {
      _wantedTexts[static_cast<std::size_t>(k)] = WantedText(k % kNamedColours, k >= kNamedColours);
      longest = std::max(longest, _wantedTexts[static_cast<std::size_t>(k)].size());
    }
    reason->text.reserve(longest);
  }
  const int i = LevelToPlay(store, forceLoadLevel, levelNo, static_cast<int>(levels.size()));
  if (i >= 0 && !levels[i] && buildLevel) buildLevel(i);
  NotePlay(world(), zv::PlayMoment::LevelStarted, _levelNumber);

  if (i >= 0) {
    zv::Camera& cam = *mainCamera;
    if (i < static_cast<int>(fieldOfView.size())) cam.fieldOfView = static_cast<float>(fieldOfView[i]);
    if (i < static_cast<int>(levelCameraTransform.size())) {
      const zv::GameObject& pose = *levelCameraTransform[i];
      cam.transform().SetPosition(pose.transform().Position());
      cam.transform().SetRotation(pose.transform().Rotation());
    }
    // Showing the level creates its components (extra slots come back here), before they run.
    Show(levels[i], true);
  }

  carManager = zv::Ref<CarManager>(world().FindFirstActive<CarManager>());

  if (LifeManager* lives = LifeManager::instance.get()) {
    lives->timerText = lifeManagerText;
    lives->currentLivesText = currentLivesText;
    lives->timerText2 = getLiveTimerText;
    lives->ShowCountdown();
  }
  Write(currentLivesText, store.GetInt(kCurrentLives));
  if (store.GetInt(kCurrentLives) <= 0 && store.GetInt(kUnlimitedLives) == 0) {
    Show(noLivePanel, true);
    isTouch = false;
  }
  // Any flag but 0 plays as unlimited (no life is taken, no panel shows): the label says so too.
  if (store.GetInt(kUnlimitedLives) != 0) Write(currentLivesText, Tr(Ui::LivesUnlimited).c_str());

  const int levelNumber = store.GetInt(kLevelNo);
  BoosterRow(levelNumber >= kReverseFromLevel, reverseButton, reverseLock);
  BoosterRow(levelNumber >= kTemporarySlotFromLevel, tParkingButton, tParkingLock);
  BoosterRow(levelNumber >= kHintFromLevel, hintButton, hintLock);

  if (levelNumber >= kFreeTokenFromLevel && levelNumber > store.GetInt(kOldLevel) && levelNumber % 2 == 1) {
    store.SetInt(kTSlot, saved::Add(store.GetInt(kTSlot), 1));
    if (MainSlotManager* slots = MainSlotManager::instance.get()) {
      Write(slots->tSlotText, store.GetInt(kTSlot));
      Show(slots->tPlusIcon, false);
    }
    // One token per odd level reached: the level behind the menu, the map's choice and every
    // retry start this level again, and none of them grants another.
    store.SetInt(kOldLevel, levelNumber);
  }

  BoosterRow(levelNumber >= kPermanentSlotFromLevel, pParkingButton, pParkingLock);

  if (IsInternetConnectionAvailable()) {
    if (AnalyticsInit* analytics = AnalyticsInit::isAnalyticsInst.get()) analytics->Init_Analytics();
    StartSequence(LoadAds());
  }
}

bool LevelManager::IsInternetConnectionAvailable() {
  isInternetAvailable = world().DeviceNetwork().IsReachable();
  return isInternetAvailable;
}

zv::Sequence LevelManager::LoadAds() {
  co_await zv::WaitSeconds(2.0);
  if (RewardedAdController* ad = RewardedAdController::instance.get()) ad->LoadAd();
  if (BannerViewController* ad = BannerViewController::instance.get()) ad->LoadAd();
  if (InterstitialAdController* ad = InterstitialAdController::instance.get()) ad->LoadAd();
  co_await zv::WaitSeconds(1.0);
  if (BannerViewController* ad = BannerViewController::instance.get()) ad->ShowAd();
}

void LevelManager::StartGame() {
  Show(restartButton, true);
  Show(settingButton, false);
  ShowBar(coinBar, false);
  ShowBar(levelBar, false);
}

void LevelManager::SettingButton() {
  Show(settingPanel, true);
  isTouch = false;
}

// ---- win

void LevelManager::LevelComplete() {
  auto& store = world().Store();
  _levelWon = true;
  NotePlay(world(), zv::PlayMoment::LevelWon, _levelNumber);
  // Panels open over play would cover the win panel and offer a retry of a level already won.
  Show(restartPanel, false);
  pauseGameScreen->Close();
  // A shop left open would sit over the win panel and spend coins behind its count.
  if (ReverseManager* reverse = ReverseManager::instance.get()) Show(reverse->buyReversseMovePanel, false);
  if (MainSlotManager* slots = MainSlotManager::instance.get()) Show(slots->buyPanel, false);
  store.SetInt(kOldLevel, store.GetInt(kLevelNo));
  LogAnalytics("Zorvane_LevelComplete");
  ShowBar(coinBar, true);
  Show(levelCompletePanel, true);
  Write(levelCompleteTotalCoins, store.GetInt(kCoin));
  levelCoin = carManager ? carManager->totalLevelCars : 0;
  Write(levelCompleteCoinText, levelCoin);
  doubleCoin = 2 * levelCoin;
  Write(levelCompleteDoubleCoinText, doubleCoin);

  // Winning an earlier level again, chosen on the map, keeps the progress made: "Level no" only
  // ever moves past the level won.
  const int reached = store.GetInt(kLevelNo);
  if (daily) {
    if (dailyWon) dailyWon();
  } else if (saved::Add(_levelNumber, 1) > reached) {
    store.SetInt(kLevelNo, saved::Add(_levelNumber, 1));
    const int count = static_cast<int>(levels.size());
    if (store.GetInt(kLevelNo) >= count && count > kFirstReplayLevel)
      store.SetInt(kLevel, world().Random().Range(kFirstReplayLevel, count));
  }

  StartSequence(NotNowWait());
  Show(restartButton, false);
  PulseVideoIcon(world(), *videoIcon);
  if (!CanPlayRewardedAd()) OfferPlainReward();
}

bool LevelManager::CanPlayRewardedAd() {
  const RewardedAdController* ad = RewardedAdController::instance.get();
  return IsInternetConnectionAvailable() && ad && ad->HasShowableAd();
}

void LevelManager::AskForRewardedAd() {
  if (!IsInternetConnectionAvailable()) return;
  if (AdsController::_isInitialized == true) {
    RewardedAdController* ad = RewardedAdController::instance.get();
    if (ad && !ad->HasShowableAd()) ad->LoadAd();
    return;
  }
  if (AdsController* ads = AdsController::inst.get()) ads->InitializeAds();
  StartSequence(LoadAds());
}

void LevelManager::OfferPlainReward() {
  if (_levelCoinsPaid) return;
  zv::GameObject* button = &*notNowButton;
  world().Tweens().KillTarget(*button);
  button->transform().SetLocalScale(zv::Vec3(1.0f));
  button->SetActive(true);
}

void LevelManager::RewardedAdEndedWithoutReward() {
  if (_levelWon) OfferPlainReward();
}

void LevelManager::CollectLevelCoins() {
  if (_levelWon && !_levelCoinsPaid) PayReward(levelCoin);
  SettleCoins();
  _leftPanel = true;  // home, or quitting: the flight must not load the next level over it
}

void LevelManager::PayReward(int amount) {
  _levelCoinsPaid = true;
  StopPulse(world(), *videoIcon);
  // Taken, either way: the offer goes, and the coins fly out from where it stood.
  Show(doubleCoinButton, false);
  Show(videoIcon, false);
  auto& store = world().Store();
  const int before = store.GetInt(kCoin);
  store.SetInt(kCoin, saved::Add(before, amount));
  // What the balance really gained: a balance at the top of the range takes less than the reward.
  _coinsInFlight = saved::Add(store.GetInt(kCoin), -before);
  ShowBalance();
}

zv::Sequence LevelManager::NotNowWait() {
  co_await zv::WaitSeconds(3.0);
  // On the way out with the plain reward: no interstitial over its last coins.
  if (_leaving) co_return;
  ShowInterstitial();
  ScaleTo(world(), *notNowButton, 1.0f, 1.0f, true);
}

void LevelManager::NotNow(bool check) {
  // The plain reward flies into the balance first, then play goes on; a press once the coins
  // are paid (the doubled reward's "Continue") goes on at once.
  if (check && _levelWon && !_levelCoinsPaid) {
    PayReward(levelCoin);
    Show(notNowButton, false);
    _leaving = true;
    StartSequence(CoinFlight(levelCoin, true));
    return;
  }
  if (check) CollectLevelCoins();
  SettleCoins();
  world().LoadScene(kGameScene);
}

void LevelManager::DoubleCoin() {
  if (_levelCoinsPaid) return;
  if (!CanPlayRewardedAd()) {
    // Nothing to play: the plain reward stays on offer, and an ad is asked for so that a later
    // press may find one.
    OfferPlainReward();
    AskForRewardedAd();
    return;
  }
  Show(notNowButton, false);
  if (RewardedAdController* ad = RewardedAdController::instance.get()) ad->ShowAd(true);
}

void LevelManager::Grant_Double_Coin_Reward() {
  if (_levelCoinsPaid) return;
  Show(notNowButton, false);
  PayReward(doubleCoin);
  StartSequence(CoinFlight(doubleCoin, false));
}

void LevelManager::CoinLanded(int coins) {
  _coinsInFlight = std::max(0, _coinsInFlight - coins);
  ShowBalance();
  Pop(world(), levelCompleteTotalCoins->gameObject());
}

void LevelManager::SettleCoins() {
  _coinsInFlight = 0;
  if (_levelWon) ShowBalance();
}

// The panel's total and the coin bar above it count together, in the frame a coin lands.
void LevelManager::ShowBalance() {
  const int shown = saved::Add(world().Store().GetInt(kCoin), -_coinsInFlight);
  Write(levelCompleteTotalCoins, shown);
  Write(gamePlayCoin, shown);
}

zv::Sequence LevelManager::CoinFlight(int amount, bool leave) {
  // The plain reward is a quick hand-over on the way out; the doubled one is the moment.
  const float seconds = leave ? 0.45f : 0.7f;
  const double apart = leave ? 0.05 : 0.08;
  // A video still up covers the panel: the coins fly once the player is back.
  for (;;) {
    const RewardedAdController* ad = RewardedAdController::instance.get();
    if (!ad || !ad->OnScreen()) break;
    co_await zv::NextFrame();
  }
  zv::GameObject& coins = *doubleCoinAnimation;
  const int count = static_cast<int>(coins.transform().ChildCount());
  const int shown = std::min({amount, kFlyingCoinsAtMost, count});
  for (int c = shown; c < count; ++c)  // a small reward: fewer coins, each worth one
    if (zv::GameObject* spare = coins.transform().Child(static_cast<std::size_t>(c)))
      spare->transform().SetLocalScale(zv::Vec3(0.0f));
  if (shown == 0) SettleCoins();  // nothing to fly: the balance shows the reward at once
  // Each coin carries its share; together they carry the whole reward, the last landing on "Coin".
  for (int c = 0; c < shown; ++c) {
    const int carries = amount * (c + 1) / shown - amount * c / shown;
    if (zv::GameObject* coin = coins.transform().Child(static_cast<std::size_t>(c))) {
      coin->transform().SetLocalScale(zv::Vec3(1.0f));  // out of hiding as it sets off
      FlyTo(world(), *coin, *animationCoinTarget, seconds, zv::Ref<LevelManager>(this), carries);
    }
    if (c + 1 < shown) co_await zv::WaitSeconds(apart);
  }
  // A coin that never lands (its tween killed) must not hold the balance back for good.
  const double giveUpAt = world().Time() + seconds + 0.5;
  while (_coinsInFlight > 0 && world().Time() < giveUpAt) co_await zv::NextFrame();
  SettleCoins();
  co_await zv::WaitSeconds(leave ? 0.1 : 0.2);
  if (leave) {
    if (!_leftPanel) world().LoadScene(kGameScene);
    co_return;
  }
  Show(doubleCoinAnimation, false);
  ScaleTo(world(), *countinuButton, 1.0f, 0.3f, false);
}

// ---- loss, revive and restart

void LevelManager::LevelFail() {
  Show(restartButton, false);
  LogAnalytics("Zorvane_LevelFail");
  Show(levelFailPanel, true);
  ShowBar(coinBar, true);
  isTouch = false;
  Write(levelFailTotalCoins, world().Store().GetInt(kCoin));
  if (zv::Text* reason = levelFailReasonText.get()) {
    const Customer* front = carManager ? carManager->FrontPassenger() : nullptr;
    if (!front) reason->text.clear();
    else reason->text = _wantedTexts[WantedIndex(front->uniqueNumber, front->reserve)];
  }
  NotePlay(world(), zv::PlayMoment::LevelLost, _levelNumber);
  ShowInterstitial();
}

namespace {
constexpr Ui kColourNames[] = {Ui::ColourRed,    Ui::ColourBlue,   Ui::ColourYellow, Ui::ColourGreen,
                               Ui::ColourPurple, Ui::ColourOrange, Ui::ColourPink,   Ui::ColourBrown};
static_assert(std::size(kColourNames) == LevelManager::kNamedColours);
}  // namespace

int LevelManager::WantedIndex(int colour, bool gold) {
  return ((colour % kNamedColours) + kNamedColours) % kNamedColours + (gold ? kNamedColours : 0);
}

std::string LevelManager::WantedText(int colour, bool gold) {
  const std::string& name = Tr(kColourNames[WantedIndex(colour, false)]);
  return Tr(gold ? Ui::FailNeededGold : Ui::FailNeeded, {name});
}

void LevelManager::ReviveLevel() {
  auto& store = world().Store();
  if (store.GetInt(kCoin) < kRevivePrice) return;
  isTouch = true;
  store.SetInt(kCoin, store.GetInt(kCoin) - kRevivePrice);
  NotePlay(world(), zv::PlayMoment::PlayResumed, _levelNumber);
  Write(levelCompleteTotalCoins, store.GetInt(kCoin));
  Show(levelFailPanel, false);
  std::vector<zv::Ref<CarMover>> sentBack;
  if (ReverseManager* reverse = ReverseManager::instance.get()) {
    sentBack = reverse->car;
    reverse->LevelFailRevive();
  }
  // Presses wait until the sent-back cars have left their points; then play goes on as after
  // the restart panel's resume: the coins were paid, so the player must be able to play.
  isTouch = false;
  StartSequence(ResumeAfterRevive(std::move(sentBack)));
}

zv::Sequence LevelManager::ResumeAfterRevive(std::vector<zv::Ref<CarMover>> sentBack) {
  const double giveUpAt = world().Time() + kReviveResumeLimitSeconds;
  const auto stillGoingBack = [&] {
    const ReverseManager* reverse = ReverseManager::instance.get();
    if (!reverse) return false;
    for (const zv::Ref<CarMover>& c : sentBack)
      if (const CarMover* mover = c.get(); mover && reverse->IsSendingBack(*mover)) return true;
    return false;
  };
  do {
    co_await zv::NextFrame();
  } while (stillGoingBack() && world().Time() < giveUpAt);
  KeepPayingInRestartPanel();
}

void LevelManager::RestartButton() {
  Show(restartButton, false);
  ShowBar(coinBar, true);
  Show(restartPanel, true);
  isTouch = false;
}

void LevelManager::KeepPayingInRestartPanel() {
  ShowBar(coinBar, false);
  Show(restartButton, true);
  Show(restartPanel, false);
  isTouch = true;
}

void LevelManager::GiveUpButton() {
  Show(giveupbtn, false);
  Show(tryagainbtn, true);
  Show(giveupbtnrestart_p, false);
  Show(tryagainbtnrestar_p, true);
}

void LevelManager::tryagainButton() {
  if (_levelWon) return;  // a won level is never retried at the cost of a life
  if (world().Store().GetInt(kUnlimitedLives) == 0) {
    if (LifeManager* lives = LifeManager::instance.get()) {
      lives->TakeLife(1);
      return;
    }
  }
  // Unlimited lives, or no lives manager in this run: the retry still starts the next attempt.
  isTouch = true;
  ReloadAttempt();
}

void LevelManager::ReloadAttempt() {
  const int scene = world().ActiveSceneIndex();
  world().LoadScene(scene == kMenuScene || !world().HasScene(scene) ? kGameScene : scene);
}

void LevelManager::BackToMenu() { world().LoadScene(kMenuScene); }

void LevelManager::LivesCredited() {
  auto& store = world().Store();
  const int lives = store.GetInt(kCurrentLives);
  if (store.GetInt(kUnlimitedLives) != 0) Write(currentLivesText, Tr(Ui::LivesUnlimited).c_str());
  else Write(currentLivesText, lives);
  zv::GameObject* panel = noLivePanel.get();
  if (lives > 0 && panel && panel->ActiveSelf()) {
    Show(noLivePanel, false);
    isTouch = true;
  }
}

void LevelManager::GetLifeThroughRewardedAd() {
  if (AdsController::_isInitialized == true) {
    if (RewardedAdController* ad = RewardedAdController::instance.get()) ad->ShowAd(false);
    return;
  }
  AskForRewardedAd();
}

}  // namespace zorvane
