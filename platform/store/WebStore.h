#pragma once
// Saved progress in the browser's local storage. Built only for the browser.
#ifdef __EMSCRIPTEN__

#include <map>
#include <string>

#include "platform/store/MemoryStore.h"
#include "platform/store/SaveStatus.h"

namespace zv {

// Reads every entry under its prefix once when made and writes each change through at once, so
// a closed tab loses nothing. Reads come from memory. When local storage is unavailable (turned
// off, or full) the store goes on in memory for the session and Persistent() says so.
//
// An entry is stored as key "<prefix><key>" with value "i:<int>", "f:<float>" or "s:<text>";
// key and text bytes outside printable ASCII, and '%', are written as %XX so that any bytes
// survive the trip through JavaScript strings.
//
// A write local storage refuses (full, or it throws) is kept and tried again with the next write
// and every pumpsPerRetry-th Pump(); meanwhile the report says progress is not saved.
class WebStore final : public KeyValueStore, public SaveStatus {
 public:
  explicit WebStore(std::string prefix = "zorvane:");

  bool Persistent() const { return persistent_; }
  std::size_t PendingCount() const { return pending_.size(); }
  // Call once a frame.
  void Pump();
  int pumpsPerRetry = 60;

  uint64_t ReportVersion() const override { return version_; }
  SaveReport Report() const override;
  void DismissStartup() override {}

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
  std::uint64_t Revision() const override { return cache_.Revision(); }

 private:
  void Write(std::string_view key, const std::string& value);
  bool Flush();  // true when nothing is left to write

  std::string prefix_;
  MemoryStore cache_;
  bool persistent_ = false;
  std::map<std::string, std::string> pending_;  // full storage key -> stored value
  SaveProblem problem_ = SaveProblem::None;
  uint64_t savedAgain_ = 0;
  uint64_t version_ = 1;
  int pumps_ = 0;
};

}  // namespace zv

#endif  // __EMSCRIPTEN__
