#pragma once
// Saved progress can be edited by hand (local storage is a text field away, the save file a
// database tool): any int may come back. Counts stop at the ends of the range instead of
// overflowing, and a count outside what the game itself ever writes is read as the nearest value
// it could have written. Values in range are never touched.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/store/Store.h"

namespace zorvane::saved {

// value + delta, held to the int range.
constexpr int Add(int value, int delta) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{value} + delta, INT_MIN, INT_MAX));
}

// A present value outside [low, high] is written back as the nearest end; an absent key stays
// absent. Components call it when created, right after writing their defaults.
inline void HoldInRange(zv::KeyValueStore& store, const char* key, int low, int high) {
  if (!store.HasKey(key)) return;
  const int v = store.GetInt(key);
  if (v < low) store.SetInt(key, low);
  else if (v > high) store.SetInt(key, high);
}

}  // namespace zorvane::saved
