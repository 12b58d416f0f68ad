#pragma once

#include "platform/store/Store.h"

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

 private:
  const Entry* Find(std::string_view key, Entry::Kind kind) const;
  Entry& Slot(std::string_view key);

  // std::string compares like memcmp, the same order SQLite gives BLOBs, so
  // both backends dump entries in the same order.
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace zv
