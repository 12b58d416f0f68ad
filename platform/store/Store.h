#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Small typed key-value storage for settings and saved progress.
//
// A key holds one kind of value at a time. Setting a value of another kind
// replaces it; reading a key as a kind it does not hold returns the fallback,
// exactly as for a missing key. Keys and text are arbitrary bytes.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual int32_t GetInt(std::string_view key, int32_t fallback = 0) const = 0;
  virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view fallback = "") const = 0;

  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  struct Entry {
    std::string key;
    enum class Kind { Int, Float, Text } kind = Kind::Int;
    int32_t i = 0;   // set when kind == Int
    float f = 0.0f;  // set when kind == Float
    std::string s;   // set when kind == Text
  };
  // Every entry, sorted by key bytes (unsigned, shorter prefix first), for
  // state dumps and debugging.
  virtual std::vector<Entry> Entries() const = 0;

  // Differs after any change of a value, so a reader may keep what it read while it stays the
  // same (controls ask for a few numbers every frame). 0: not tracked, read again every time.
  virtual std::uint64_t Revision() const { return 0; }
};

// One saved number, read from the store again only when the store changed.
class StoredInt {
 public:
  StoredInt(const KeyValueStore& store, std::string_view key, int32_t fallback = 0)
      : store_(&store), key_(key), fallback_(fallback) {}
  int32_t Get() const {
    const std::uint64_t revision = store_->Revision();
    if (revision == 0 || revision != readAt_) {
      value_ = store_->GetInt(key_, fallback_);
      readAt_ = revision;
    }
    return value_;
  }

 private:
  const KeyValueStore* store_;
  std::string_view key_;  // the caller's: a key constant
  int32_t fallback_;
  mutable int32_t value_ = 0;
  mutable std::uint64_t readAt_ = 0;
};

}  // namespace zv
