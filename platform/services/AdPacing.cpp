/*
 * Decides whether an interstitial may show, from the level ends, resumed play and full-screen ads
 * reported to it. Note and Shown update the state; Ask and Recheck only read it and give a verdict
 * with its reason. After a loss Ask can answer Wait, and Recheck then refuses if play has gone on.
 */
#include "platform/services/AdPacing.h"

#include <cstdio>

namespace zv {

namespace {

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", s);
  return buf;
}

}  // namespace

void AdPacing::Note(PlayMoment moment, int level, double now) {
  switch (moment) {
    case PlayMoment::LevelStarted:
    case PlayMoment::PlayResumed:
      playSinceEnd_ = true;
      return;
    case PlayMoment::LevelWon:
    case PlayMoment::LevelLost:
      level_ = level;
      ++endsSinceShown_;
      lastEndAt_ = now;
      lastEndLost_ = moment == PlayMoment::LevelLost;
      // Play from before this end must not count as a retry after it.
      playSinceEnd_ = false;
      return;
  }
}

AdPacing::Decision AdPacing::Ask(double now) const {
  const std::string ends = std::to_string(endsSinceShown_) + " of " + std::to_string(rules_.levelEndsBetween);
  if (level_ <= 0) return {Verdict::Refuse, "no level has ended"};
  if (level_ < rules_.firstLevel)
    return {Verdict::Refuse,
            "level " + std::to_string(level_) + " comes before level " + std::to_string(rules_.firstLevel)};
  if (endsSinceShown_ < rules_.levelEndsBetween)
    return {Verdict::Refuse, ends + " level ends since the last interstitial"};
  // Empty until a first full-screen ad, which this gap therefore never delays. With 120 seconds
  // between, an ad at 50 blocks until 170.
  if (lastFullScreenAt_ && now - *lastFullScreenAt_ < rules_.secondsBetween)
    return {Verdict::Refuse, Seconds(now - *lastFullScreenAt_) + " since the last full-screen ad, " +
                                 Seconds(rules_.secondsBetween) + " needed"};
  // Whether the player retries at once is known only later: the ad waits to see.
  if (lastEndLost_ && now + 1e-9 < WaitUntil())
    return {Verdict::Wait, "after a loss, waits " + Seconds(rules_.retryWindowSeconds) + " for a retry"};
  return {Verdict::Show, "level " + std::to_string(level_) + ", " + std::to_string(endsSinceShown_) +
                             " level ends since the last interstitial"};
}

AdPacing::Decision AdPacing::Recheck(double now) const {
  // Tested before Ask, which does not look at playSinceEnd_ and could answer Show.
  if (lastEndLost_ && playSinceEnd_)
    return {Verdict::Refuse, "play went on within " + Seconds(rules_.retryWindowSeconds) + " of the loss"};
  return Ask(now);
}

void AdPacing::Shown(bool interstitial, double now) {
  lastFullScreenAt_ = now;
  // A rewarded ad restarts the time gap but leaves the count of level ends.
  if (interstitial) endsSinceShown_ = 0;
}

}  // namespace zv
