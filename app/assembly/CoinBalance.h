#pragma once
// Keeps coin balances on screen true: each text shows "Coin" as saved, whoever changed it, less
// the won coins still flying into it (they count up as they land).
#include <optional>
#include <string>
#include <vector>

#include "Scripts/ProgressKeys.h"
#include "Scripts/SavedCount.h"
#include "Source/Scripts/LevelManager.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {

class CoinBalance : public zv::Component {
 public:
  std::vector<zv::Ref<zv::Text>> texts;

 protected:
  void OnFrame() override {
    const LevelManager* level = LevelManager::instance.get();
    const zv::KeyValueStore& store = world().Store();
    if (!_saved || &store != _store) _saved.emplace(store, keys::kCoin), _store = &store;
    const int coins = saved::Add(_saved->Get(), level ? -level->CoinsInFlight() : 0);
    if (_written && coins == _shown) return;
    _written = true;
    _shown = coins;
    for (const zv::Ref<zv::Text>& t : texts)
      if (zv::Text* text = t.get()) text->text = std::to_string(coins);
  }

 private:
  const zv::KeyValueStore* _store = nullptr;
  std::optional<zv::StoredInt> _saved;  // read again only after the store changed
  int _shown = 0;
  bool _written = false;
};

}  // namespace zorvane::assembly
