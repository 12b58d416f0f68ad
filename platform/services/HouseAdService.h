#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/services/AdQueue.h"
#include "platform/services/AdService.h"

namespace zv {

class World;
class GameObject;

// The ads we ship: the game's own promotions, shown in its interface with no network. The ad unit
// identifier picks the promotion. Everything lives under one interface root ("House ads", a canvas
// on top of the game's, kept across scene loads):
//   - the banner, 320 x 50 at the bottom centre (canvas units are dp of a 360 dp wide screen):
//     the promotion's icon, headline and line, and its call to action;
//   - the interstitial, full screen: a card with a picture, the headline, the line and the call
//     to action, and a close button that works only after a countdown;
//   - the rewarded ad, the same card, that pays when it has played to the end; closing it earlier
//     pays nothing.
// Taps on a banner or a promotion count as clicks. House ads earn nothing, so Paid never comes.
//
// The service must outlive the world it is attached to (declare it first).
class HouseAdService final : public AdService {
 public:
  struct Timing {
    double loadSeconds = 0.25;            // how long a load takes
    double interstitialCloseAfter = 5.0;  // the close button works from then on
    double rewardedLength = 15.0;         // the rewarded ad plays this long
  };
  struct Promo {
    const char* headline;
    const char* line;
    Vec4 colour;
  };

  static constexpr int kPromoCount = 4;
  // The words the ads show: English until the game hands over its own texts. {0} is filled in
  // (the countdown's seconds).
  struct Words {
    std::string headlines[kPromoCount];
    std::string lines[kPromoCount];
    std::string install = "Play free";  // the promotion's call to action
    std::string tag = "Ad";             // says that this is an advertisement
    std::string closeIn = "Close in {0}";
    std::string rewardIn = "Reward in {0}";
    std::string rewardEarned = "Reward earned";
    std::string close = "X";
    Words();
  };

  HouseAdService();
  explicit HouseAdService(Timing timing);
  ~HouseAdService() override;
  HouseAdService(const HouseAdService&) = delete;
  HouseAdService& operator=(const HouseAdService&) = delete;

  // The world the ads are shown in. Without one the start reports no ready adapter and every load
  // fails.
  void Attach(World& world) { world_ = &world; }
  const Timing& GetTiming() const { return timing_; }
  void SetWords(Words words) { words_ = std::move(words); }
  const Words& GetWords() const { return words_; }

  // The promotion an ad unit shows (its English words); the same unit always shows the same one.
  static const Promo& PromoFor(std::string_view adUnitId);
  static int PromoIndexFor(std::string_view adUnitId);
  // The interface root, once an ad has been created.
  GameObject* Root() const { return root_.get(); }
  // The full-screen ad on screen, if any.
  AdFullScreen* OnScreen() const { return onScreen_.get(); }
  const LifeToken& Life() const { return life_; }

  void SetPauseAppDuringFullScreenAds(bool on) override { pauseApp_ = on; }
  void SetEventsOnMainThread(bool on) override { mainThread_ = on; }
  void Initialize(std::function<void(const AdInitStatus*)> done) override;
  std::unique_ptr<AdBanner> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, InterstitialLoaded done) override;
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request, RewardedLoaded done) override;
  // Delivers the queued callbacks and runs the countdown of the full-screen ad on screen.
  void DispatchEvents(double now) override;

 private:
  friend class HouseBanner;
  template <class>
  friend class HouseFullScreen;

  GameObject* EnsureRoot();
  bool CanServe(const std::string& adUnitId) const { return started_ && world_ && !adUnitId.empty(); }

  Timing timing_;
  Words words_;
  World* world_ = nullptr;
  LifeToken life_ = std::make_shared<Lifetime>();
  Ref<GameObject> root_;
  Ref<AdFullScreen> onScreen_;
  AdQueue queue_;
  bool started_ = false;
  bool pauseApp_ = false;    // acts on iOS only: nothing to do here
  bool mainThread_ = false;  // every callback already comes from DispatchEvents
};

}  // namespace zv
