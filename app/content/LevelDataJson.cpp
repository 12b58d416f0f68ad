/*
 * Reads JSON text into a flat list of nodes, and writes JSON pointers as text. Document::Read
 * first tries a small parser for plain files; if that returns false, the nlohmann parser starts
 * over and either fills the list or adds an error. Both store a parent ahead of its descendants,
 * with its size as the number of direct entries and its span as the number of nodes in the whole
 * subtree, itself included. Strings in nodes are views into the text or into kept_, so both the
 * text and the Document must outlive their use.
 */
#include "app/content/LevelDataJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace zorvane::content::json {

// Goes through all members and keeps the last match, so {"a": 1, "a": 2} yields the 2, as the
// library's tree does. Null means no such member, or a node that is not an object.
const Node* Node::Find(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  const Node* found = nullptr;
  const Node* e = First();
  for (std::uint32_t i = 0; i < size; ++i, e = e->Next())
    if (e->name == key) found = e;
  return found;
}

// Collects the links from this pointer up to the root, then writes them in reverse. The root has
// no parent and adds nothing, so its text is empty. Key "a/b" followed by index 2 becomes /a~1b/2.
// The parents must still be alive when this is called.
std::string Pointer::Text() const {
  std::vector<const Pointer*> chain;
  for (const Pointer* p = this; p->parent_; p = p->parent_) chain.push_back(p);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    out += '/';
    if ((*it)->isIndex_) {
      out += std::to_string((*it)->index_);
      continue;
    }
    for (char c : (*it)->key_) {
      if (c == '~') out += "~0";
      else if (c == '/') out += "~1";
      else out += c;
    }
  }
  return out;
}

// The view stays valid only while kept_ leaves its elements in place: a short string may hold its
// characters inside the string object itself, so moving it would break the view.
std::string_view Document::Keep(std::string s) { return kept_.emplace_back(std::move(s)); }

bool Document::Read(std::string_view text, const std::string& file, std::vector<ContentError>& errors) {
  if (ReadPlain(text)) return true;
  return ReadThroughLibrary(text, file, errors);
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Plain JSON as the shipped files are written. Whatever it does not take (a \u escape, a byte
// past ASCII, a byte-order mark, a number beyond 64 bits or a double, any mistake) is left to the
// library, so that what is accepted, and every message, stays the library's.
bool Document::ReadPlain(std::string_view s) {
  nodes_.clear();
  open_.clear();
  kept_.clear();
  // Only an estimate to save regrowth. The list may still grow and move, which is why open_ holds
  // indices and not pointers.
  nodes_.reserve(s.size() / 6 + 4);
  const std::size_t n = s.size();
  std::size_t p = 0;
  const auto skipSpace = [&] {
    while (p < n && IsSpace(s[p])) ++p;
  };
  // A string from the opening quote at p; false when it is not plain.
  const auto readString = [&](std::string_view& out) {
    ++p;
    const std::size_t start = p;
    bool escaped = false;
    while (true) {
      if (p >= n) return false;
      const auto c = static_cast<unsigned char>(s[p]);
      if (c == '"') break;
      if (c < 0x20 || c >= 0x80) return false;
      if (c == '\\') {
        // strchr also finds the terminating zero of its list, so a zero byte after the backslash
        // needs its own test. Skipping both characters keeps an escaped quote from ending the
        // string.
        if (p + 1 >= n || !std::strchr("\"\\/bfnrt", s[p + 1]) || s[p + 1] == '\0') return false;
        escaped = true;
        p += 2;
        continue;
      }
      ++p;
    }
    out = s.substr(start, p - start);
    ++p;
    if (!escaped) return true;
    std::string decoded;
    decoded.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] != '\\') {
        decoded += out[i];
        continue;
      }
      static constexpr std::string_view kNamed = "bfnrt", kMeant = "\b\f\n\r\t";
      // Stepping ahead is within bounds, because the scan above let no backslash through without a
      // character after it.
      const char e = out[++i];
      const std::size_t named = kNamed.find(e);
      decoded += named == std::string_view::npos ? e : kMeant[named];  // \" \\ \/ stand for themselves
    }
    out = Keep(std::move(decoded));
    return true;
  };
  const auto readNumber = [&](Node& node) {
    const std::size_t start = p;
    const bool negative = s[p] == '-';
    if (negative) ++p;
    if (p >= n) return false;
    // A leading zero ends the whole part. For 012 the number read is 0, and the 1 left over is
    // then refused as something that cannot follow a value.
    if (s[p] == '0') {
      ++p;
    } else if (IsDigit(s[p])) {
      while (p < n && IsDigit(s[p])) ++p;
    } else {
      return false;
    }
    bool fraction = false;
    if (p < n && s[p] == '.') {
      ++p;
      if (p >= n || !IsDigit(s[p])) return false;
      while (p < n && IsDigit(s[p])) ++p;
      fraction = true;
    }
    if (p < n && (s[p] == 'e' || s[p] == 'E')) {
      ++p;
      if (p < n && (s[p] == '+' || s[p] == '-')) ++p;
      if (p >= n || !IsDigit(s[p])) return false;
      while (p < n && IsDigit(s[p])) ++p;
      fraction = true;
    }
    const std::string_view token = s.substr(start, p - start);
    if (fraction) {
      // Both are correctly rounded, so they agree wherever from_chars answers (several times
      // quicker); it does not for a result out of range (underflow too): strtod decides those.
      char buf[64];
      // Leaves room for the terminating zero that strtod needs; longer tokens go to the library.
      if (token.size() >= sizeof buf) return false;
      double v = 0.0;
#if defined(__cpp_lib_to_chars)
      const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
      if (ec != std::errc{} || end != token.data() + token.size())
#endif
      {
        std::memcpy(buf, token.data(), token.size());
        buf[token.size()] = '\0';
        v = std::strtod(buf, nullptr);
      }
      if (!std::isfinite(v)) return false;
      node.kind = Kind::Float;
      node.number = v;
      return true;
    }
    std::uint64_t v = 0;
    for (std::size_t i = negative ? 1 : 0; i < token.size(); ++i) {
      const auto d = static_cast<std::uint64_t>(token[i] - '0');
      // Tests before multiplying, so v cannot wrap. With v = 1844674407370955161 a last digit of 5
      // still fits and gives UINT64_MAX, while 6 lowers the limit to 1844674407370955160 and is
      // refused.
      if (v > (UINT64_MAX - d) / 10) return false;
      v = v * 10 + d;
    }
    if (negative) {
      // The negative side reaches one further than INT64_MAX. That last value has no positive
      // int64 counterpart to negate, so it is set to INT64_MIN directly.
      if (v > static_cast<std::uint64_t>(INT64_MAX) + 1) return false;
      node.kind = Kind::Integer;
      node.integer = v == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(v);
    } else {
      node.kind = Kind::Unsigned;
      node.whole = v;
    }
    return true;
  };
  // Counts the node in the innermost open container. A container is therefore added before its own
  // index goes onto open_; otherwise it would count itself.
  const auto add = [&](const Node& node) {
    if (!open_.empty()) ++nodes_[open_.back()].size;
    nodes_.push_back(node);
  };
  // Runs once all descendants are in the list. In [1,[2,3],4] the inner array is node 2 and closes
  // with 5 nodes present, so its span is 3 and 2 + 3 = 5 is the node of the 4.
  const auto close = [&] {
    const std::uint32_t at = open_.back();
    nodes_[at].span = static_cast<std::uint32_t>(nodes_.size() - at);
    open_.pop_back();
  };
  // After '{' or ',' in an object: the member's name and its colon.
  const auto readName = [&](std::string_view& name) {
    skipSpace();
    if (p >= n || s[p] != '"' || !readString(name)) return false;
    skipSpace();
    if (p >= n || s[p] != ':') return false;
    ++p;
    return true;
  };
  // Indices, sizes and spans have 32 bits. Each value takes at least one byte of text, so this
  // limit on the text also bounds the number of nodes.
  if (n > 0xffffffffu / 2) return false;

  // Carries a member's name from readName to the value read in the next round; it is empty for
  // array entries and for the root.
  std::string_view name;
  while (true) {
    // A value.
    skipSpace();
    if (p >= n) return false;
    Node node;
    node.name = name;
    name = {};
    const char c = s[p];
    if (c == '{' || c == '[') {
      node.kind = c == '{' ? Kind::Object : Kind::Array;
      add(node);
      open_.push_back(static_cast<std::uint32_t>(nodes_.size() - 1));
      ++p;
      skipSpace();
      // An empty container has to be closed here, because the round that reads a value does not
      // accept a closing bracket. That is also how the trailing comma in [1,] is refused.
      if (p < n && s[p] == (c == '{' ? '}' : ']')) {
        ++p;
        close();
      } else {
        if (c == '{' && !readName(name)) return false;
        continue;
      }
    } else {
      if (c == '"') {
        node.kind = Kind::String;
        if (!readString(node.text)) return false;
      } else if (c == '-' || IsDigit(c)) {
        if (!readNumber(node)) return false;
      } else if (s.substr(p, 4) == "true" || s.substr(p, 4) == "null") {
        node.kind = c == 't' ? Kind::Bool : Kind::Null;
        node.boolean = c == 't';
        p += 4;
      } else if (s.substr(p, 5) == "false") {
        node.kind = Kind::Bool;
        p += 5;
      } else {
        return false;
      }
      add(node);
    }
    // What follows a value: the end, a comma, or the close of the array or object it is in.
    while (true) {
      skipSpace();
      // The root is complete, and only the end of the text may follow.
      if (open_.empty()) return p == n;
      if (p >= n) return false;
      const bool inObject = nodes_[open_.back()].kind == Kind::Object;
      if (s[p] == (inObject ? '}' : ']')) {
        ++p;
        close();
        continue;
      }
      if (s[p] != ',') return false;
      ++p;
      if (inObject && !readName(name)) return false;
      break;
    }
  }
}

namespace {

using Library = nlohmann::json;

// Finds the JSON pointer of the value being read when the parser gives up.
class LocatingSax final : public nlohmann::json_sax<Library> {
 public:
  std::string pointer;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    frames_.push_back({false, 0, {}, false});
    return true;
  }
  bool key(string_t& k) override {
    frames_.back().key = k;
    frames_.back().hasKey = true;
    return true;
  }
  bool end_object() override { return End(); }
  bool start_array(std::size_t) override {
    frames_.push_back({true, 0, {}, false});
    return true;
  }
  bool end_array() override { return End(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // Goes from the outermost frame inwards. For {"cars": [{"speed": 1}, {"speed": 1e400}]} the
    // frames give cars, 1 and speed, hence /cars/1/speed. An object with no key pending ends the
    // path.
    for (const Frame& f : frames_) {
      if (f.array) {
        pointer += "/" + std::to_string(f.index);
      } else if (f.hasKey) {
        std::string token;
        for (char c : f.key) token += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        pointer += "/" + token;
      } else {
        break;
      }
    }
    return false;
  }

 private:
  struct Frame {
    bool array;
    std::size_t index;
    std::string key;
    bool hasKey;
  };
  // In an array, index counts the finished entries and so equals the index of the one being read.
  // In an object the key is used up.
  bool Value() {
    if (!frames_.empty()) {
      if (frames_.back().array) ++frames_.back().index;
      else frames_.back().hasKey = false;
    }
    return true;
  }
  // The container's own frame goes first, so that Value counts it as a finished entry of its
  // parent.
  bool End() {
    frames_.pop_back();
    return Value();
  }
  std::vector<Frame> frames_;
};

std::string LineAndColumn(std::string_view text, std::size_t byte) {
  std::size_t line = 1, col = 1;
  const std::size_t end = std::min<std::size_t>(byte > 0 ? byte - 1 : 0, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

// Every failure of the JSON library becomes a message: a syntax error, and also a number too large
// for a double ("1e400"), which the library reports as out of range rather than as a parse error.
bool Document::ReadThroughLibrary(std::string_view text, const std::string& file, std::vector<ContentError>& errors) {
  // ReadPlain may have stopped halfway, so its partial nodes must go before the list is built
  // again.
  nodes_.clear();
  open_.clear();
  kept_.clear();
  Library doc;
  try {
    doc = Library::parse(text);
  } catch (const Library::parse_error& e) {
    std::string what = e.what();
    // Cuts the library's prefix, which has a position of its own, since the message already gives
    // one.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    errors.push_back({file, "", "not valid JSON at " + LineAndColumn(text, e.byte) + ": " + what});
    return false;
  } catch (const Library::exception& e) {
    // This exception carries no byte position, so the text is parsed a second time just to learn
    // where the value stands.
    LocatingSax sax;
    Library::sax_parse(text, &sax);
    std::string what = e.what();
    if (auto p = what.find("] "); !what.empty() && what[0] == '[' && p != std::string::npos) what.erase(0, p + 2);
    errors.push_back({file, sax.pointer,
                      (e.id == 406 ? "expected a number within the range of a double: " : "cannot be read: ") + what});
    return false;
  }
  // The parsed tree into nodes, without recursion: a file may nest deeper than the stack goes.
  struct Frame {
    const Library* value;
    Library::const_iterator at;
    std::uint32_t node;
  };
  std::vector<Frame> frames;
  const auto add = [&](const Library& v, std::string_view name) {
    if (!open_.empty()) ++nodes_[open_.back()].size;
    Node node;
    node.name = name;
    switch (v.type()) {
      case Library::value_t::boolean:
        node.kind = Kind::Bool;
        node.boolean = v.get<bool>();
        break;
      case Library::value_t::number_integer:
        node.kind = Kind::Integer;
        node.integer = v.get<std::int64_t>();
        break;
      case Library::value_t::number_unsigned:
        node.kind = Kind::Unsigned;
        node.whole = v.get<std::uint64_t>();
        break;
      case Library::value_t::number_float:
        node.kind = Kind::Float;
        node.number = v.get<double>();
        break;
      case Library::value_t::string:
        node.kind = Kind::String;
        // The tree is a local variable and ends with this function, so strings and member names
        // are copied into kept_ before a view is taken.
        node.text = Keep(v.get<std::string>());
        break;
      case Library::value_t::array:
        node.kind = Kind::Array;
        break;
      case Library::value_t::object:
        node.kind = Kind::Object;
        break;
      default:
        break;
    }
    nodes_.push_back(node);
    if (node.kind == Kind::Array || node.kind == Kind::Object) {
      const auto at = static_cast<std::uint32_t>(nodes_.size() - 1);
      // open_ and frames grow and shrink together: one tells add which parent to count for, the
      // other remembers how far the walk has got.
      open_.push_back(at);
      frames.push_back({&v, v.begin(), at});
    }
  };
  add(doc, {});
  while (!frames.empty()) {
    Frame& f = frames.back();
    // All entries are done, so the nodes added since f.node are exactly its descendants.
    if (f.at == f.value->end()) {
      nodes_[f.node].span = static_cast<std::uint32_t>(nodes_.size() - f.node);
      open_.pop_back();
      frames.pop_back();
      continue;
    }
    const Library& child = *f.at;
    const std::string_view name = f.value->is_object() ? Keep(f.at.key()) : std::string_view{};
    // Stepping on before the child is added means the walk resumes at the next entry once the
    // child's frame is gone.
    ++f.at;
    add(child, name);  // may grow `frames`: f is not used after this
  }
  return true;
}

}  // namespace zorvane::content::json
