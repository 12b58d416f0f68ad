#pragma once
// Small scene-wiring components of the assembled scenes: they connect content that lives in
// different subtrees and hold no game rules of their own.
#include <algorithm>
#include <string>
#include <vector>

#include "Scripts/ProgressKeys.h"
#include "Scripts/UiText.h"
#include "Source/Scripts/Cars/CarsContainer.h"
#include "Source/Scripts/Game.h"
#include "Source/Scripts/Triggers/WinningZoneTrigger.h"
#include "Source/Scripts/UI/Score/ScoreCounter.h"
#include "app/content/Daily.h"
#include "platform/core/World.h"
#include "platform/device/Clock.h"
#include "platform/store/Store.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {

// Keeps `target` active exactly while this object is active: interface pieces that belong to one
// level (its tutorial hand) live in the interface tree but follow the level's subtree.
class ShowWhileActive : public zv::Component {
 public:
  zv::Ref<zv::GameObject> target;

 protected:
  void OnEnable() override {
    if (target) target->SetActive(true);
  }
  void OnDisable() override {
    if (target) target->SetActive(false);
  }
};

// Hooks the level-wide screens to whichever level is being played, once that level is shown:
// `Game` listens to that level's winning zone, and the coin counter takes that level's cars (it
// takes them when it is enabled, so both are enabled only then).
class BindToShownLevel : public zv::Component {
 public:
  zv::Ref<Game> game;
  zv::Ref<ScoreCounter> counter;
  std::vector<zv::Ref<CarsContainer>> containers;  // one per level, in level order
  std::vector<zv::Ref<WinningZoneTrigger>> zones;  // likewise

 protected:
  void OnFrame() override {
    if (_bound) return;
    for (std::size_t i = 0; i < containers.size(); ++i) {
      CarsContainer* c = containers[i].get();
      if (!c || !c->gameObject().ActiveInHierarchy()) continue;
      if (Game* g = game.get()) {
        g->_winningZone = i < zones.size() ? zones[i] : zv::Ref<WinningZoneTrigger>();
        g->SetEnabled(true);
      }
      if (ScoreCounter* s = counter.get()) {
        s->_carsContainer = containers[i];
        s->SetEnabled(true);
      }
      _bound = true;
      return;
    }
  }

 private:
  bool _bound = false;
};

// The level-select map in pages of a screenful each, with previous / next buttons; it opens on
// the page of the furthest level reached.
// The levels come in chapters of ten: the map names each chapter at its first level and marks the
// boss at its last.
constexpr int kLevelsPerChapter = 10;

class LevelMapPages : public zv::Component {
 public:
  std::vector<zv::Ref<zv::GameObject>> pages;
  zv::Ref<zv::Text> label;
  zv::Ref<zv::GameObject> previous, next;
  int Shown() const { return _shown; }
  void Show(int page) {
    const int count = static_cast<int>(pages.size());
    if (count == 0) return;
    _shown = std::clamp(page, 0, count - 1);
    for (int i = 0; i < count; ++i)
      if (zv::GameObject* p = pages[static_cast<std::size_t>(i)].get()) p->SetActive(i == _shown);
    if (zv::Text* t = label.get()) t->text = Tr(Ui::MapPage, {std::to_string(_shown + 1), std::to_string(count)});
    if (zv::GameObject* b = previous.get()) b->SetActive(_shown > 0);
    if (zv::GameObject* b = next.get()) b->SetActive(_shown + 1 < count);
  }
  void Next() { Show(_shown + 1); }
  void Previous() { Show(_shown - 1); }

 private:
  int _shown = 0;
};

// The menu's day streak is the one of the date the device shows now: a game left open, or back
// from the background, after midnight (or with its clock set back) says what a launch would.
// It writes the text only when the date or the streak changes, so frames of play allocate nothing.
class FollowDayStreak : public zv::Component {
 public:
  zv::Ref<zv::Text> text;

 protected:
  void OnEnable() override { Show(); }
  void OnFrame() override {
    const zv::LocalDateTime now = world().DeviceClock().LocalNow();
    if (levels::CalendarDate{now.year, now.month, now.day}.Number() != _shownDay) Show();
  }

 private:
  void Show() {
    const zv::LocalDateTime now = world().DeviceClock().LocalNow();
    const levels::CalendarDate today{now.year, now.month, now.day};
    _shownDay = today.Number();
    const zv::KeyValueStore& store = world().Store();
    const levels::Streak streak{store.GetInt(keys::kDailyLastWon), store.GetInt(keys::kDailyStreak)};
    const int days = levels::StreakToday(streak, today);
    if (days == _shownStreak) return;
    _shownStreak = days;
    if (zv::Text* t = text.get()) t->text = Tr(Ui::DailyStreak, {std::to_string(days)});
  }
  int _shownDay = 0;
  int _shownStreak = -1;
};

}  // namespace zorvane::assembly
