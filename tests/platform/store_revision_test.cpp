// A control that keeps a saved number between frames must see every change of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/store/MemoryStore.h"
#include "platform/store/ProgressStore.h"

namespace {

using zv::MemoryStore;
using zv::StoredInt;

// Each case gets a new store holding Coin = 5, so its change is compared with the same starting
// state. Writing 5 again also counts: the revision follows writes, not differences in value.
TEST(StoreRevision, EveryChangeTakesANewRevisionAndReadsKeepIt) {
  struct Case {
    const char* what;
    std::function<void(MemoryStore&)> change;
  };
  const Case cases[] = {
      {"set the same int again", [](MemoryStore& s) { s.SetInt("Coin", 5); }},
      {"set another int", [](MemoryStore& s) { s.SetInt("Coin", 6); }},
      {"int to float", [](MemoryStore& s) { s.SetFloat("Coin", 1.5f); }},
      {"int to text", [](MemoryStore& s) { s.SetString("Coin", "x"); }},
      {"a new key", [](MemoryStore& s) { s.SetInt("Other", 1); }},
      {"delete the key", [](MemoryStore& s) { s.DeleteKey("Coin"); }},
      {"delete all", [](MemoryStore& s) { s.DeleteAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStore store;
    store.SetInt("Coin", 5);
    const std::uint64_t before = store.Revision();
    EXPECT_NE(before, 0u);
    (void)store.GetInt("Coin");
    (void)store.HasKey("Coin");
    (void)store.Entries();
    // Reads must not move the revision, otherwise a reader that compares revisions would reload
    // every time.
    EXPECT_EQ(store.Revision(), before);
    c.change(store);
    EXPECT_NE(store.Revision(), before);
  }
}

TEST(StoreRevision, StoredIntFollowsTheStore) {
  MemoryStore store;
  // Created before the key exists, so the first Get has to give the fallback -1.
  const StoredInt coins(store, "Coin", -1);
  EXPECT_EQ(coins.Get(), -1);
  store.SetInt("Coin", 10);
  EXPECT_EQ(coins.Get(), 10);
  // Nothing was written in between, so the repeated read must give the same number.
  EXPECT_EQ(coins.Get(), 10);
  store.SetInt("Coin", 3);
  EXPECT_EQ(coins.Get(), 3);
  store.SetString("Coin", "3");  // not an int any more: the fallback, as GetInt gives
  EXPECT_EQ(coins.Get(), -1);
  store.SetInt("Coin", 4);
  store.DeleteAll();
  EXPECT_EQ(coins.Get(), -1);

  // A copy assigned back over the store stands for its own values.
  store.SetInt("Coin", 7);
  MemoryStore copy = store;
  store.SetInt("Coin", 8);
  // This read matters: it makes coins see 8 before the older contents return. If the assignment
  // brought back a revision that coins took for the current one, the next Get would still give 8
  // instead of 7.
  EXPECT_EQ(coins.Get(), 8);
  store = copy;
  EXPECT_EQ(coins.Get(), 7);
}

TEST(StoreRevision, ProgressStoreFollowsItsValues) {
  auto store = zv::ProgressStore::InMemory("test");
  // No fallback is given, so an absent key reads as 0, both before the first write and after the
  // delete.
  const StoredInt moves(*store, "Reverse Moves");
  EXPECT_EQ(moves.Get(), 0);
  store->SetInt("Reverse Moves", 2);
  EXPECT_EQ(moves.Get(), 2);
  store->DeleteKey("Reverse Moves");
  EXPECT_EQ(moves.Get(), 0);
}

// A store that keeps no revision is read every time.
class Untracked final : public zv::KeyValueStore {
 public:
  // Every operation goes to inner, but Revision is not forwarded, so inner's changing revision
  // stays hidden from a StoredInt.
  bool HasKey(std::string_view k) const override { return inner.HasKey(k); }
  int32_t GetInt(std::string_view k, int32_t f) const override { return inner.GetInt(k, f); }
  float GetFloat(std::string_view k, float f) const override { return inner.GetFloat(k, f); }
  std::string GetString(std::string_view k, std::string_view f) const override { return inner.GetString(k, f); }
  void SetInt(std::string_view k, int32_t v) override { inner.SetInt(k, v); }
  void SetFloat(std::string_view k, float v) override { inner.SetFloat(k, v); }
  void SetString(std::string_view k, std::string_view v) override { inner.SetString(k, v); }
  void DeleteKey(std::string_view k) override { inner.DeleteKey(k); }
  void DeleteAll() override { inner.DeleteAll(); }
  std::vector<Entry> Entries() const override { return inner.Entries(); }
  MemoryStore inner;
};

TEST(StoreRevision, UntrackedStoreIsReadEveryTime) {
  Untracked store;
  const StoredInt coins(store, "Coin");
  store.SetInt("Coin", 1);
  EXPECT_EQ(coins.Get(), 1);
  // The second, different value is the real check: a StoredInt that trusted an unchanged revision
  // would still return 1.
  store.SetInt("Coin", 2);
  EXPECT_EQ(coins.Get(), 2);
}

}  // namespace
