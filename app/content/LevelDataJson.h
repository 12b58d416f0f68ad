#pragma once
// The JSON of a level or template file as one flat array of nodes, read straight from the text.
// Every level file is read and checked at launch, so the common case (plain ASCII, simple escapes,
// numbers that fit) is read by a small parser of our own; anything else, and every malformed
// text, goes through the JSON library, which gives the values and the messages.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/LevelData.h"

namespace zorvane::content::json {

enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

// One value. An array's or object's entries follow it in file order, each followed by its own
// entries: the first is at this + 1, the one after an entry at entry + entry.span.
struct Node {
  Kind kind = Kind::Null;
  bool boolean = false;
  std::uint32_t size = 0;  // entries of an array or object (a repeated member name counts each time)
  std::uint32_t span = 1;  // nodes of this value, itself and everything inside it
  union {
    std::int64_t integer = 0;  // Kind::Integer (written with a minus sign)
    std::uint64_t whole;       // Kind::Unsigned
    double number;             // Kind::Float
  };
  std::string_view text;  // a string's value
  std::string_view name;  // a member's name in its object

  bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float; }
  bool IsInteger() const { return kind == Kind::Integer || kind == Kind::Unsigned; }
  double AsDouble() const {
    return kind == Kind::Float      ? number
           : kind == Kind::Unsigned ? static_cast<double>(whole)
                                    : static_cast<double>(integer);
  }
  const Node* First() const { return this + 1; }
  const Node* Next() const { return this + span; }
  // The member of that name; when a name repeats, the last one counts.
  const Node* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
};

class Document {
 public:
  const Node& Root() const { return nodes_.front(); }

  // Reads `text`; on a malformed text says why (the file, where and what) in `errors` and returns
  // false. Node texts point into `text` or into the document: keep both while reading nodes.
  bool Read(std::string_view text, const std::string& file, std::vector<ContentError>& errors);

  // The two ways Read goes. ReadPlain takes only plain texts (false: not one it takes, nothing
  // said); ReadThroughLibrary takes any, as Read does.
  bool ReadPlain(std::string_view text);
  bool ReadThroughLibrary(std::string_view text, const std::string& file, std::vector<ContentError>& errors);
  const std::vector<Node>& Nodes() const { return nodes_; }

 private:
  std::string_view Keep(std::string s);

  std::vector<Node> nodes_;
  std::vector<std::uint32_t> open_;  // arrays and objects being read
  std::deque<std::string> kept_;     // texts with escapes, once decoded
};

// Where a value is, as a JSON pointer ("/cars/3/at"); built into text only for a message.
class Pointer {
 public:
  Pointer() = default;  // the document itself
  Pointer Key(std::string_view key) const { return Pointer(this, key, 0, false); }
  Pointer Index(std::size_t i) const { return Pointer(this, {}, i, true); }
  std::string Text() const;

 private:
  Pointer(const Pointer* parent, std::string_view key, std::size_t index, bool isIndex)
      : parent_(parent), key_(key), index_(index), isIndex_(isIndex) {}
  const Pointer* parent_ = nullptr;
  std::string_view key_;
  std::size_t index_ = 0;
  bool isIndex_ = false;
};

}  // namespace zorvane::content::json
