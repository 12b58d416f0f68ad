#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Wiring.h"
#include "platform/core/World.h"

namespace zv {
class Camera;
class Text;
}  // namespace zv

namespace zorvane {

class CarManager;
class CarMover;
class PauseGameScreen;

// The controller of one attempt at a level: level start, win, loss, revive and retry.
class LevelManager : public zv::Component {
 public:
  static zv::Ref<LevelManager> instance;  // the running attempt's controller, set when it first runs
  static bool isTouch;                    // the input gate: cars take presses only while it is true

  // Scene data.
  zv::Ref<zv::Camera> mainCamera;
  std::vector<int> fieldOfView;                               // degrees, per level index
  std::vector<zv::Ref<zv::GameObject>> levelCameraTransform;  // camera pose per level index
  std::vector<zv::Ref<zv::GameObject>> levels;                // level roots, inactive in the scene
  zv::Ref<zv::GameObject> levelCompletePanel, levelFailPanel;
  zv::Ref<zv::GameObject> notNowButton, restartButton, settingButton;
  zv::Ref<zv::GameObject> levelBar, coinBar;  // may stay unset: the top bar then stays in view
  zv::Ref<zv::GameObject> settingPanel, restartPanel;
  zv::Ref<zv::GameObject> tryagainbtn, giveupbtn, tryagainbtnrestar_p, giveupbtnrestart_p;
  zv::Ref<zv::GameObject> videoIcon, doubleCoinButton, doubleCoinAnimation, animationCoinTarget, countinuButton;
  zv::Ref<zv::GameObject> noLivePanel;
  zv::Ref<PauseGameScreen> pauseGameScreen;  // a win closes it
  zv::Ref<zv::GameObject> reverseButton, pParkingButton, tParkingButton;
  zv::Ref<zv::GameObject> reverseLock, pParkingLock, tParkingLock;
  zv::Ref<zv::GameObject> hintButton, hintLock;
  // The day's level is played: a win leaves "Level no" as it is and counts for the streak.
  bool daily = false;
  std::function<void()> dailyWon;
  zv::Ref<zv::Text> levelText;
  zv::Ref<zv::Text> levelCompleteCoinText, levelCompleteDoubleCoinText, levelCompleteTotalCoins;
  zv::Ref<zv::Text> levelFailTotalCoins;
  // May stay unset: the level's name on the win panel, and on the fail panel what the front
  // passenger was waiting for.
  zv::Ref<zv::Text> levelCompleteNameText, levelFailReasonText;
  zv::Ref<zv::Text> gamePlayCoin;
  int levelCoin = 0;   // set at a win
  int doubleCoin = 0;  // set at a win
  int levelNo = 0;     // index played when forceLoadLevel is set
  bool forceLoadLevel = false;
  zv::Ref<zv::Text> lifeManagerText, currentLivesText, getLiveTimerText;
  zv::Ref<CarManager> carManager;  // found when the attempt starts
  bool isInternetAvailable = false;

  // Level start.
  bool IsInternetConnectionAvailable();
  zv::Sequence LoadAds();
  void StartGame();
  void SettingButton();
  // The level index played for a chosen one: an index outside the level list (a saved replay
  // index from a build with more levels) falls back into the replay range.
  int PlayableLevelIndex(int chosen) const;
  // The level index a game scene of `count` levels opens with: `levelNo` when forced, else the one
  // saved progress names (keys not saved yet read as on a first launch); -1 without levels. The
  // scene builder asks it too, to build only that level.
  static int LevelToPlay(const zv::KeyValueStore& store, bool forced, int levelNo, int count);
  // Builds level i when the scene was built without it (set by the scene builder).
  std::function<void(int)> buildLevel;

  // Win.
  void LevelComplete();
  void NotNow(bool check);
  void DoubleCoin();
  void Grant_Double_Coin_Reward();
  zv::Sequence NotNowWait();
  // A reward, plain or doubled, is saved at once and then flies into the balance: the coins on
  // their way are held back from every balance on screen, which counts up as each one lands and
  // shows "Coin" when the last has. `leave`: the plain reward goes on to the next level then;
  // the doubled one offers "Continue".
  zv::Sequence CoinFlight(int amount, bool leave);
  int CoinsInFlight() const { return _coinsInFlight; }
  // Leaving the panel mid-flight: the balance shows what is saved, at once.
  void SettleCoins();
  void CoinLanded(int coins);
  static constexpr int kFlyingCoinsAtMost = 8;
  // The win panel always has a way on: with no rewarded ad to play it offers the plain reward at
  // once, and an ad that ends without its reward comes back to that offer.
  bool CanPlayRewardedAd();
  // Online, asks for what a later video needs: the ads started, or a video loaded when none is held.
  void AskForRewardedAd();
  void OfferPlainReward();
  void RewardedAdEndedWithoutReward();
  // Pays the plain level coins unless this win has paid already (leaving by the home button).
  void CollectLevelCoins();
  bool LevelWon() const { return _levelWon; }
  bool LevelCoinsPaid() const { return _levelCoinsPaid; }

  // Loss, revive and restart.
  void LevelFail();
  void ReviveLevel();
  void RestartButton();
  void KeepPayingInRestartPanel();
  void GiveUpButton();
  void tryagainButton();
  void GetLifeThroughRewardedAd();
  // The no-lives panel's way out that needs no ad.
  void BackToMenu();
  // Lives came back while the attempt runs (a countdown ended, time away was credited): the
  // lives count shows them, and a no-lives panel gives way to play.
  void LivesCredited();
  // Loads this attempt's scene again: a retry plays the level chosen on the map, not "Level no".
  void ReloadAttempt();

  // What the fail panel says the front passenger needed: its colour, and gold when it wears the mark.
  static std::string WantedText(int colour, bool gold);
  static constexpr int kNamedColours = 8;

  static constexpr int kRevivePrice = 200;
  static constexpr int kFirstReplayLevel = 5;  // replays past the last level draw from here up
  // "Level no" from which each booster opens.
  static constexpr int kReverseFromLevel = 5;
  static constexpr int kTemporarySlotFromLevel = 9;
  static constexpr int kPermanentSlotFromLevel = 13;
  static constexpr int kHintFromLevel = 6;
  static constexpr int kGameScene = 1;
  static constexpr int kMenuScene = 0;
  // Longest wait for the revive's sent-back cars before play resumes anyway.
  static constexpr double kReviveResumeLimitSeconds = 1.0;

  // The per-level lists hold an entry for every level, but only the level being played is built.
  void DeclareRequiredFields(zv::RequiredFields& f) const override {
    f.Need("mainCamera", mainCamera)
        .Need("levelCompletePanel", levelCompletePanel)
        .Need("levelFailPanel", levelFailPanel)
        .Need("notNowButton", notNowButton)
        .Need("restartButton", restartButton)
        .Need("settingButton", settingButton)
        .Need("settingPanel", settingPanel)
        .Need("restartPanel", restartPanel)
        .Need("tryagainbtn", tryagainbtn)
        .Need("giveupbtn", giveupbtn)
        .Need("tryagainbtnrestar_p", tryagainbtnrestar_p)
        .Need("giveupbtnrestart_p", giveupbtnrestart_p)
        .Need("videoIcon", videoIcon)
        .Need("doubleCoinButton", doubleCoinButton)
        .Need("doubleCoinAnimation", doubleCoinAnimation)
        .Need("animationCoinTarget", animationCoinTarget)
        .Need("countinuButton", countinuButton)
        .Need("noLivePanel", noLivePanel)
        .Need("pauseGameScreen", pauseGameScreen)
        .Need("reverseButton", reverseButton)
        .Need("pParkingButton", pParkingButton)
        .Need("tParkingButton", tParkingButton)
        .Need("reverseLock", reverseLock)
        .Need("pParkingLock", pParkingLock)
        .Need("tParkingLock", tParkingLock)
        .Need("hintButton", hintButton)
        .Need("hintLock", hintLock)
        .Need("levelText", levelText)
        .Need("levelCompleteCoinText", levelCompleteCoinText)
        .Need("levelCompleteDoubleCoinText", levelCompleteDoubleCoinText)
        .Need("levelCompleteTotalCoins", levelCompleteTotalCoins)
        .Need("levelFailTotalCoins", levelFailTotalCoins)
        .Need("gamePlayCoin", gamePlayCoin)
        .Need("lifeManagerText", lifeManagerText)
        .Need("currentLivesText", currentLivesText)
        .Need("getLiveTimerText", getLiveTimerText);
  }

 protected:
  void OnCreate() override;
  void OnFirstRun() override;
  // Quitting on the win panel still pays the level's coins.
  void OnAppQuit() override { CollectLevelCoins(); }

 private:
  // Saves a reward and holds it back from the balances on screen until its coins land.
  void PayReward(int amount);
  void ShowBalance();
  zv::Sequence ResumeAfterRevive(std::vector<zv::Ref<CarMover>> sentBack);

  static int WantedIndex(int colour, bool gold);
  std::array<std::string, 2 * kNamedColours> _wantedTexts;  // by WantedIndex
  int _levelNumber = 0;  // 1-based number of the level played: the map's choice, else "Level no"
  bool _levelWon = false;
  bool _levelCoinsPaid = false;  // this win's coins, plain or doubled: paid once
  int _coinsInFlight = 0;        // paid, not landed yet
  bool _leaving = false;         // the plain reward is flying in; play goes on after it
  bool _leftPanel = false;       // for home, or the program quit
};

}  // namespace zorvane
