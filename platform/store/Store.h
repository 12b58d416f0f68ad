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
};

}  // namespace zv
