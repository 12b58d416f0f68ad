/*
 * Leads the hand along `points`, waiting at each place until the car shown there has been sent
 * off. NextClick starts the glide, its completion takes the front entries off both lists and
 * starts the pulse, and OnFrame decides when to glide on or finish. Entries at the same index of
 * `points` and `cars` must belong together, since both lists are used up from the front. With no
 * cars given, the hand stays pulsing at the first place.
 */
#include "Scripts/Tutorial.h"
#include "Scripts/ProgressKeys.h"

#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "platform/store/Store.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"

namespace zorvane {

namespace {
constexpr const char* kTutorialKey = keys::kTutorial;
}

void Tutorial::OnCreate() {
  zv::KeyValueStore& store = world().Store();
  if (!store.HasKey(kTutorialKey)) store.SetInt(kTutorialKey, 0);
}

void Tutorial::OnFirstRun() {
  // Any stored value other than 0 keeps the hand from starting.
  if (world().Store().GetInt(kTutorialKey) == 0) NextClick();
}

void Tutorial::NextClick() {
  zv::RectTransform* h = &*hand;
  h->gameObject().SetActive(true);
  if (points.empty()) return;
  const zv::RectTransform* point = points.front().get();
  if (!point) return;
  const zv::Vec2 to = point->anchoredPosition;
  _moving = true;
  zv::Ref<zv::RectTransform> handRef(h);
  zv::Ref<Tutorial> self(this);
  world()
      .Tweens()
      .To(
          h->gameObject(),
          [handRef] {
            const zv::RectTransform* r = handRef.get();
            return r ? zv::Vec3(r->anchoredPosition, 0.0f) : zv::Vec3(0.0f);
          },
          [handRef](zv::Vec3 p) {
            if (zv::RectTransform* r = handRef.get()) r->anchoredPosition = zv::Vec2(p.x, p.y);
          },
          zv::Vec3(to, 0.0f), kMoveSeconds)
      .OnComplete([self] {
        Tutorial* t = self.get();
        if (!t) return;
        t->_moving = false;
        t->scaling = true;
        t->Scaling();
        // Dropped on arrival, so an empty list in OnFrame means the last place was reached. With
        // two places and two cars, one of each is left after the first arrival and none after the
        // second; the second car's departure then leads to Done.
        if (!t->points.empty()) t->points.erase(t->points.begin());
        if (!t->cars.empty()) {
          t->_shown = t->cars.front();
          t->_showing = true;
          t->cars.erase(t->cars.begin());
        }
      });
}

// A car that no longer exists counts as sent off, so the hand does not wait for it forever.
bool Tutorial::SentOff(const zv::Ref<zv::GameObject>& car) {
  const zv::GameObject* obj = car.get();
  if (!obj) return true;
  const CarMover* mover = obj->Find<CarMover>();
  const CarCollisionHandler* handler = obj->Find<CarCollisionHandler>();
  return (mover && (mover->IsMoving() || mover->addToPointCheck)) || (handler && handler->onRoad);
}

void Tutorial::OnFrame() {
  // `_showing` has to be tested because an empty `_shown` also counts as sent off.
  if (!_showing || _moving || !SentOff(_shown)) return;
  // Cars tapped ahead of the hand need no showing any more.
  while (!points.empty() && !cars.empty() && SentOff(cars.front())) {
    // Both fronts go together to keep the lists paired. If the second of three cars leaves while
    // the hand is still at the first, the hand next goes straight to the third.
    points.erase(points.begin());
    cars.erase(cars.begin());
  }
  if (points.empty()) {
    Done();
    return;
  }
  _showing = false;
  _shown.Reset();
  NextClick();
}

void Tutorial::Done() {
  _showing = false;
  _shown.Reset();
  // Cleared so that Scaling cannot start another round. When `pulse` is unset the pulse runs on
  // the hand, and the hand's own KillTarget below ends it.
  scaling = false;
  if (zv::GameObject* p = pulse.get()) world().Tweens().KillTarget(*p);
  if (zv::RectTransform* h = hand.get()) {
    world().Tweens().KillTarget(h->gameObject());
    h->gameObject().SetActive(false);
  }
}

zv::GameObject* Tutorial::PulseTarget() const {
  if (zv::GameObject* p = pulse.get()) return p;
  zv::RectTransform* h = hand.get();
  return h ? &h->gameObject() : nullptr;
}

// Repeats itself until `scaling` is cleared. With scalingTime 1.0 it takes 0.5 s to reach endScale
// and 0.5 s to return to startScale. The target is looked up again for each half because it may
// have gone.
void Tutorial::Scaling() {
  if (!scaling) return;
  zv::GameObject* target = PulseTarget();
  if (!target) return;
  const float half = scalingTime / 2.0f;
  zv::Ref<Tutorial> self(this);
  world().Tweens().Scale(*target, endScale, half).SetEase(zv::Ease::InSine).OnComplete([self, half] {
    Tutorial* t = self.get();
    zv::GameObject* r = t ? t->PulseTarget() : nullptr;
    if (!r) return;
    t->world().Tweens().Scale(*r, t->startScale, half).SetEase(zv::Ease::OutSine).OnComplete([self] {
      if (Tutorial* again = self.get()) again->Scaling();
    });
  });
}

}  // namespace zorvane
