#pragma once

#include "platform/store/Store.h"

#include <atomic>
#include <functional>
#include <map>

namespace zv {

// Non-persistent store for tests and the simulator.
class MemoryStore final : public KeyValueStore {
 public:
  bool HasKey(std::string_view key) const override;
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const override;
  float GetFloat(std::string_view key, float fallback = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view fallback = "") const override;

  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  std::vector<Entry> Entries() const override;
  std::uint64_t Revision() const override { return revision_; }

 private:
  const Entry* Find(std::string_view key, Entry::Kind kind) const;
  Entry& Slot(std::string_view key);

  // std::string compares like memcmp, the same order SQLite gives BLOBs, so
  // both backends dump entries in the same order.
  std::map<std::string, Entry, std::less<>> entries_;
  // Taken from one count for all stores: a copy of a store keeps a number that stands for the
  // same values, and no store ever sees one of its old numbers again.
  static inline std::atomic<std::uint64_t> revisions_{0};
  std::uint64_t revision_ = ++revisions_;
  void Changed() { revision_ = ++revisions_; }
};

}  // namespace zv
