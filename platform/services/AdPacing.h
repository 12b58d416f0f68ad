#pragma once
#include <optional>
#include <string>

namespace zv {

// How often interstitials may come, set per deployment as a mediation dashboard's frequency caps
// are. Rewarded ads are never capped: they play only when the player asks for one.
struct AdPacingRules {
  int firstLevel = 6;                // none after a level before this one (the player's progress)
  int levelEndsBetween = 3;          // at most one every this many level ends, won or lost
  double secondsBetween = 120.0;     // and none sooner than this after the last full-screen ad
  double retryWindowSeconds = 10.0;  // a loss's interstitial waits this long; a retry meanwhile drops it
};

// Moments of play the game reports, so that the pacing sees levels as a dashboard's caps do.
enum class PlayMoment {
  LevelStarted,  // an attempt at a level begins (a retry too)
  LevelWon,
  LevelLost,
  PlayResumed,  // play goes on in the same attempt (a revive)
};

// The pacing's state and its decisions, on the game time it is given (seconds, never falling).
class AdPacing {
 public:
  enum class Verdict { Show, Wait, Refuse };
  struct Decision {
    Verdict verdict;
    std::string why;  // for the trace: the rule that decided
  };

  explicit AdPacing(AdPacingRules rules = {}) : rules_(rules) {}
  const AdPacingRules& Rules() const { return rules_; }

  // `level`: the level of the attempt, by the player's progress.
  void Note(PlayMoment moment, int level, double now);
  // An interstitial asks to be shown. Wait: ask again with Recheck from WaitUntil() on.
  Decision Ask(double now) const;
  // A waiting interstitial asks again: refused once play went on since the loss.
  Decision Recheck(double now) const;
  double WaitUntil() const { return lastEndAt_ + rules_.retryWindowSeconds; }
  // Whether a waiting interstitial's answer may have changed (cheap: asked every frame).
  bool RecheckDue(double now) const { return playSinceEnd_ || now + 1e-9 >= WaitUntil(); }
  // A full-screen ad (either kind) went on screen.
  void Shown(bool interstitial, double now);

 private:
  AdPacingRules rules_;
  int level_ = 0;           // of the latest level end; 0: none yet
  int endsSinceShown_ = 0;  // level ends since the last interstitial (or since the start)
  std::optional<double> lastFullScreenAt_;
  double lastEndAt_ = 0.0;
  bool lastEndLost_ = false;
  bool playSinceEnd_ = false;
};

}  // namespace zv
