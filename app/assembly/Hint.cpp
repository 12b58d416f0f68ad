#include "app/assembly/Hint.h"

#include "Scripts/ProgressKeys.h"
#include "Scripts/UiText.h"
#include "Scripts/ads/RewardedAdController.h"
#include "Source/Scripts/CarManager.h"
#include "Source/Scripts/Cars/Car.h"
#include "Source/Scripts/Cars/CarCollisionHandler.h"
#include "Source/Scripts/Cars/CarMover.h"
#include "Source/Scripts/LevelManager.h"
#include "Source/Scripts/Parking Point/Customer.h"
#include "platform/core/RunState.h"
#include "platform/store/Store.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {

zv::Ref<HintController> HintController::instance;
std::size_t HintController::tableBytes = HintController::kTableBytes;

[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Attempt, [] { HintController::instance.Reset(); });

namespace {

// Tweens on scene objects (not the interface) mean something in the lot still moves.
bool SceneObject(const zv::GameObject& o) { return !o.Components().empty() && !o.Find<zv::RectTransform>(); }

bool SamePosition(const levels::Play& a, const levels::Play& b) {
  return a.gone == b.gone && a.parked == b.parked && a.parkedCount == b.parkedCount && a.group == b.group &&
         a.seats == b.seats;
}

bool Parked(const CarManager& cm, const zv::GameObject* obj) {
  for (const auto& c : cm.carsOnParkingPoint)
    if (c.get() == obj) return true;
  return false;
}

void SetText(const zv::Ref<zv::Text>& t, const std::string& s) {
  if (zv::Text* text = t.get()) text->text = s;
}

}  // namespace

void HintController::Setup(const content::LevelData& level, const content::LotTemplate& tpl, const BuiltLevel& built) {
  std::vector<content::ContentError> errors;
  lot_ = std::make_unique<levels::Lot>(levels::BuildLot(level, tpl, errors));
  // The level was checked when the content loaded; a lot the solver cannot read gets no hint.
  cars_.clear();
  for (const levels::LotCar& c : lot_->cars) {
    const auto it = built.cars.find(c.id);
    cars_.push_back(it == built.cars.end() ? zv::Ref<zv::GameObject>() : it->second);
    if (it == built.cars.end()) errors.push_back({level.file, c.pointer, "no car built for " + c.id});
  }
  points_.clear();
  for (zv::GameObject* p : built.points) points_.emplace_back(*p);
  rules_ = std::make_unique<levels::Rules>(*lot_);
  ready_ = errors.empty() && rules_->Fits();
  // Made once, with keys wide enough for every spot the boosters can switch on, and its room taken
  // now where the hint is offered: asking in play then allocates nothing.
  solver_ = std::make_unique<levels::Solver>(*lot_, static_cast<int>(points_.size()));
  solverPoints_ = lot_->points;
  if (ready_ && world().Store().GetInt(keys::kLevelNo) >= LevelManager::kHintFromLevel) {
    solver_->Reserve(tableBytes);
    // The status line takes the hint's words without growing.
    if (zv::Text* t = statusText.get()) {
      std::size_t longest = 0;
      for (Ui u : {Ui::HintThinking, Ui::HintTapMarked, Ui::HintNoWay, Ui::HintGaveUp})
        longest = std::max(longest, Tr(u).size());
      t->text.reserve(longest);
    }
  }
  instance = zv::Ref<HintController>(this);
}

int HintController::CarIndex(const zv::GameObject* obj) const {
  for (std::size_t i = 0; i < cars_.size(); ++i)
    if (cars_[i].get() == obj) return static_cast<int>(i);
  return -1;
}

bool HintController::Busy() const {
  if (world().Tweens().FiniteActiveCountOn(&SceneObject) > 0) return true;
  const CarManager* cm = CarManager::instance.get();
  if (!cm || !cm->sitCheck) return true;
  for (const auto& r : cars_) {
    const zv::GameObject* o = r.get();
    if (!o || !o->ActiveInHierarchy()) continue;
    const CarMover* m = o->Find<CarMover>();
    const CarCollisionHandler* h = o->Find<CarCollisionHandler>();
    if (!m || !h) continue;
    if (m->addToPointCheck) {
      if (Parked(*cm, o)) continue;
      return true;  // leaving with its passenger
    }
    if (h->onRoad || m->IsMoving() || m->IsBouncing() || m->target) return true;
  }
  return false;
}

bool HintController::Capture(levels::Play& out, int& points, std::string* error) const {
  auto fail = [&](const char* why) {  // no string made on the way: this runs in play
    if (error) *error = why;
    return false;
  };
  if (!ready_ || !lot_) return fail("no lot to read");
  if (Busy()) return fail("something still moves");
  const CarManager* cm = CarManager::instance.get();
  const std::size_t groups = lot_->groups.size();
  if (cm->_allCustomers.size() > groups) return fail("the first passengers still walk off");

  levels::Play p{};
  auto setGone = [&](int i) { p.gone[static_cast<std::size_t>(i >> 6)] |= std::uint64_t{1} << (i & 63); };
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    const zv::GameObject* o = cars_[i].get();
    // Away through the winning zone; waiting hidden in its queue; parked or on its way out.
    if (!o) setGone(static_cast<int>(i));
    else if (o->ActiveInHierarchy())
      if (const CarMover* m = o->Find<CarMover>(); m && m->addToPointCheck) setGone(static_cast<int>(i));
  }
  for (const auto& parked : cm->carsOnParkingPoint) {
    if (!parked) continue;
    const int i = CarIndex(parked.get());
    if (i < 0) return fail("a parked car that is not in the level");
    setGone(i);
    ++p.parked[static_cast<std::size_t>(rules_->KindOf(i))];
    ++p.parkedCount;
  }
  p.group = static_cast<int>(groups - cm->_allCustomers.size());
  if (p.group < static_cast<int>(groups)) {
    const auto& seats = lot_->groups[static_cast<std::size_t>(p.group)];
    for (const auto& obj : cm->_allCustomers.front().customers) {
      const Customer* c = obj ? obj->Find<Customer>() : nullptr;
      if (!c) continue;
      // Seats of one kind are alike: a waiting passenger takes the first free seat of its kind.
      bool placed = false;
      for (std::size_t s = 0; s < seats.size() && !placed; ++s)
        if (!(p.seats & (1u << s)) && seats[s].color == c->uniqueNumber && seats[s].reserve == c->reserve) {
          p.seats = static_cast<std::uint8_t>(p.seats | (1u << s));
          placed = true;
        }
      if (!placed) return fail("a waiting passenger who is not in the level's group");
    }
  }
  points = 0;
  for (const auto& pt : points_)
    if (pt && pt->ActiveInHierarchy()) ++points;
  out = p;
  return true;
}

bool HintController::VideoToPay() const {
  LevelManager* level = LevelManager::instance.get();
  return level && level->CanPlayRewardedAd();
}

const char* HintController::WhyNot() const {
  if (state_ != State::Idle || paidByVideo_) return nullptr;
  if (!coins_) coins_.emplace(world().Store(), keys::kCoin);
  if (coins_->Get() < kPrice && !VideoToPay()) {
    // Asked every frame to grey the button: the words are made once.
    if (why_.empty()) why_ = Tr(Ui::HintNotEnoughCoins, {std::to_string(kPrice)});
    return why_.c_str();
  }
  return nullptr;
}

void HintController::Ask() {
  if (state_ == State::Searching || state_ == State::Waiting || state_ == State::Shown) return;
  CloseNoWin();
  // Short of coins, a video pays for it; the search starts once the reward comes.
  if (!paidByVideo_ && world().Store().GetInt(keys::kCoin) < kPrice) {
    RewardedAdController* ad = RewardedAdController::instance.get();
    if (!ad || !VideoToPay()) return;
    ad->ShowAdFor([self = zv::Ref<HintController>(this)] {
      if (HintController* h = self.get()) {
        h->paidByVideo_ = true;
        h->Ask();
      }
    });
    return;
  }
  state_ = State::Waiting;
  SetText(statusText, Tr(Ui::HintThinking));
  Start();
}

void HintController::Start() {
  int points = 0;
  levels::Play p{};
  const CarManager* cm = CarManager::instance.get();
  if (Busy() || (lot_ && cm && cm->_allCustomers.size() > lot_->groups.size())) return;  // waits for rest
  if (!Capture(p, points)) {
    // A lot the solver cannot read gets no hint rather than a wrong one; nothing is paid.
    state_ = State::GaveUp;
    SetText(statusText, Tr(Ui::HintGaveUp));
    return;
  }
  lot_->points = points;
  // What lost with fewer points may win with more: the known losses go with a spot switched on.
  if (points != solverPoints_) {
    solver_->Forget();
    solverPoints_ = points;
  }
  asked_ = p;
  freedAhead_ = false;
  auto gone = [&](int i) { return (p.gone[static_cast<std::size_t>(i >> 6)] >> (i & 63) & 1u) != 0; };
  for (std::size_t i = 0; i < cars_.size() && i < lot_->cars.size(); ++i) {
    const int by = lot_->cars[i].releaser;
    if (by < 0 || gone(static_cast<int>(i)) || gone(by)) continue;
    const zv::GameObject* o = cars_[i].get();
    const CarMover* m = o ? o->Find<CarMover>() : nullptr;
    if (m && !m->isBlockCar) freedAhead_ = true;
  }
  solver_->Reset(p);
  spent_ = 0;
  retried_ = false;
  carried_ = solver_->Known();
  state_ = State::Searching;
}

void HintController::OnFrame() {
  switch (state_) {
    case State::Idle:
      return;
    case State::NoWin:
    case State::GaveUp:
      // Said of the lot as it stood: once anything moves (an undo, a tap), it is said no more.
      if (Busy()) CloseNoWin();
      return;
    case State::Waiting:
      Start();
      if (state_ != State::Searching) return;
      break;
    case State::Shown: {
      // The hint holds for the lot it was given for; a tap or any change ends it.
      int points = 0;
      levels::Play now{};
      bool gone = true;
      for (std::size_t k = 0; k < cars_.size(); ++k)
        if (lot_->cars[k].id == hinted_) {
          const zv::GameObject* o = cars_[k].get();
          const CarMover* m = o ? o->Find<CarMover>() : nullptr;
          gone = !m || m->IsMoving() || m->IsBouncing() || m->addToPointCheck;
        }
      if (gone || (Capture(now, points) && (!SamePosition(now, asked_) || points != solverPoints_))) Hide();
      return;
    }
    case State::Searching:
      break;
  }
  if (Busy()) {  // a tap meanwhile: ask again once the lot is at rest
    state_ = State::Waiting;
    return;
  }
  levels::Budget b;
  b.seconds = kSecondsPerFrame;
  b.nodes = kNodesPerFrame;
  b.bytes = tableBytes;
  const long long before = solver_->Result().states;
  const levels::Verdict v = solver_->Run(b);
  spent_ += kNodesPerFrame;
  if (v == levels::Verdict::TimedOut && solver_->Result().full && !retried_ && carried_ > 0) {
    // The room went to earlier questions: start this one afresh in the emptied table, once.
    retried_ = true;
    solver_->Forget();
    solver_->Reset(asked_);
    return;
  }
  if (v == levels::Verdict::Won) {
    const auto& order = solver_->Result().order;
    if (order.empty()) {
      Hide();
      return;
    }
    Show(lot_->cars[static_cast<std::size_t>(order.front())].id);
  } else if (v == levels::Verdict::NoWin && !freedAhead_) {
    state_ = State::NoWin;
    SetText(statusText, Tr(Ui::HintNoWay));
    if (zv::GameObject* panel = noWinPanel.get()) panel->SetActive(true);
  } else if (v == levels::Verdict::NoWin || v == levels::Verdict::TooLarge || spent_ >= kMaxNodes ||
             solver_->Result().full ||
             (v == levels::Verdict::TimedOut && solver_->Result().states == before && before > 0)) {
    // Out of room or time, or a loss it cannot vouch for: better no hint than a guess; nothing is paid.
    state_ = State::GaveUp;
    SetText(statusText, Tr(Ui::HintGaveUp));
  }
}

void HintController::Show(const std::string& car) {
  zv::KeyValueStore& store = world().Store();
  const int coins = store.GetInt(keys::kCoin);
  if (paidByVideo_) {
    paidByVideo_ = false;
  } else if (coins < kPrice) {
    state_ = State::Idle;
    SetText(statusText, Tr(Ui::HintNotEnoughCoins, {std::to_string(kPrice)}));
    return;
  } else {
    store.SetInt(keys::kCoin, coins - kPrice);
  }
  state_ = State::Shown;
  hinted_ = car;
  SetText(statusText, Tr(Ui::HintTapMarked));
  for (std::size_t k = 0; k < cars_.size(); ++k)
    if (lot_->cars[k].id == car && cars_[k])
      if (zv::GameObject* m = marker.get()) {
        m->transform().SetPosition(cars_[k]->transform().Position() + zv::Vec3(0.0f, 2.5f, 0.0f));
        m->SetActive(true);
      }
}

void HintController::Hide() {
  state_ = State::Idle;
  hinted_.clear();
  SetText(statusText, "");
  if (zv::GameObject* m = marker.get()) m->SetActive(false);
}

void HintController::CloseNoWin() {
  if (zv::GameObject* panel = noWinPanel.get()) panel->SetActive(false);
  if (state_ == State::NoWin || state_ == State::GaveUp) Hide();
}

void HintController::OnDisable() {
  if (state_ == State::Shown) Hide();
}

}  // namespace zorvane::assembly
