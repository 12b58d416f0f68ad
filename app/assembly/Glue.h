#pragma once
// Small scene-wiring components of the assembled scenes: they connect content that lives in
// different subtrees and hold no game rules of their own.
#include <vector>

#include "Source/Scripts/Cars/CarsContainer.h"
#include "Source/Scripts/Game.h"
#include "Source/Scripts/Triggers/WinningZoneTrigger.h"
#include "Source/Scripts/UI/Score/ScoreCounter.h"
#include "platform/core/World.h"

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

}  // namespace zorvane::assembly
