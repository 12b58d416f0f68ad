/*
 * Checks a strings file against the list of interface texts and holds the table that lookups read.
 * Parse fills a separate UiTexts and stops at the first mistake, so a bad file leaves the current
 * table alone; new texts take effect only through Use. An id serves as index into both kEntries
 * and `texts_`.
 */
#include "Scripts/UiText.h"

#include <set>

#include <nlohmann/json.hpp>

namespace zorvane {

namespace {

using json = nlohmann::json;

struct Entry {
  std::string_view key;  // a view: a name is compared by its length first
  int placeholders;
};

// Expanded from the same list as the Ui enum, so entry i describes the id whose value is i.
constexpr Entry kEntries[] = {
#define ZV_UI_TEXT(id, key, args) {key, args},
#include "Scripts/UiTextList.h"
#undef ZV_UI_TEXT
};
static_assert(sizeof kEntries / sizeof kEntries[0] == static_cast<std::size_t>(Ui::kCount));

// Escapes a key for use in a JSON pointer: "a/b~c" becomes "a~1b~0c". Going character by character
// keeps the added tildes from being escaped again.
std::string PointerToken(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

UiTextsResult Fail(std::string_view fileName, std::string pointer, std::string what) {
  UiTextsResult r;
  r.errorPointer = std::move(pointer);
  r.expected = std::move(what);
  // An empty pointer is printed as "/" in the message, while errorPointer itself stays empty.
  r.error = std::string(fileName) + ": at " + (r.errorPointer.empty() ? "/" : r.errorPointer) + ": " + r.expected;
  return r;
}

// A duplicate key found while parsing; only one of its texts could be used.
struct Duplicate {
  std::string key;
};

}  // namespace

UiTexts& UiTexts::Table() {
  // Built on the first call, so static initialisers elsewhere can use it in any order.
  static UiTexts table = [] {
    UiTexts names;
    for (std::size_t i = 0; i < static_cast<std::size_t>(Ui::kCount); ++i) names.texts_[i] = kEntries[i].key;
    return names;
  }();
  return table;
}

std::string_view UiTexts::KeyOf(Ui id) { return kEntries[static_cast<std::size_t>(id)].key; }

UiTextsResult UiTexts::Parse(std::string_view text, std::string_view fileName) {
  json doc;
  try {
    std::set<std::string> seen;
    // The parser would accept a repeated key silently, so the callback watches for one and throws
    // to leave the parse. Depth 1 means keys of the outermost object; deeper ones need no check,
    // as the passes below reject any value that is not a string.
    doc = json::parse(text, [&seen](int depth, json::parse_event_t event, json& parsed) {
      if (depth == 1 && event == json::parse_event_t::key && !seen.insert(parsed.get<std::string>()).second)
        throw Duplicate{parsed.get<std::string>()};
      return true;
    });
  } catch (const Duplicate& d) {
    return Fail(fileName, "/" + PointerToken(d.key), "duplicate key \"" + d.key + "\"");
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // Cuts the library's bracketed tag: "[json.exception.parse_error.101] parse error at ..."
    // keeps only the part from "parse error".
    if (const std::size_t close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string::npos)
      what.erase(0, close + 2);
    return Fail(fileName, "", "malformed JSON: " + what);
  }
  if (!doc.is_object()) return Fail(fileName, "", "expected an object of text names and texts");

  UiTexts t;
  // Listed names are checked before unknown ones, so a misspelt key is reported as the missing
  // correct name.
  for (std::size_t i = 0; i < static_cast<std::size_t>(Ui::kCount); ++i) {
    const Entry& e = kEntries[i];
    const auto pointer = [&e] { return "/" + PointerToken(e.key); };  // for a message only
    const auto it = doc.find(e.key);
    if (it == doc.end()) return Fail(fileName, pointer(), "missing; every interface text needs its words");
    if (!it->is_string())
      return Fail(fileName, pointer(), std::string("expected a string, found ") + it->type_name());
    const std::string& value = it->get_ref<const std::string&>();
    if (value.empty()) return Fail(fileName, pointer(), "expected a text, found an empty one");
    // An entry with 2 placeholders needs both {0} and {1}, in whatever order the language wants
    // them. A surplus {2} is not rejected.
    for (int p = 0; p < e.placeholders; ++p) {
      const std::string mark = "{" + std::to_string(p) + "}";
      if (value.find(mark) == std::string::npos)
        return Fail(fileName, pointer(), "expected the placeholder " + mark + " in \"" + value + "\"");
    }
    t.texts_[i] = value;
  }
  for (const auto& [key, value] : doc.items()) {
    bool known = false;
    for (const Entry& e : kEntries) known = known || key == e.key;
    if (known) continue;
    // Level titles: one family of names, as many as there are levels.
    static constexpr std::string_view kTitle = "level.title.";
    const std::string& name = key;
    const auto pointer = [&name] { return "/" + PointerToken(name); };  // for a message only
    if (key.rfind(kTitle, 0) == 0) {
      const std::string digits = key.substr(kTitle.size());
      // Allows 1 to 9999. The length limit keeps std::stoi in range and bounds the resize below,
      // and refusing a leading zero means "7" and "07" cannot both name one level.
      const bool number = !digits.empty() && digits.size() <= 4 && digits[0] != '0' &&
                          digits.find_first_not_of("0123456789") == std::string::npos;
      if (!number) return Fail(fileName, pointer(), "expected a level number (1, 2, ...) after \"level.title.\"");
      if (!value.is_string())
        return Fail(fileName, pointer(), std::string("expected a string, found ") + value.type_name());
      const std::string& title = value.get_ref<const std::string&>();
      if (title.empty()) return Fail(fileName, pointer(), "expected a title, found an empty one");
      const auto n = static_cast<std::size_t>(std::stoi(digits));
      // Keys arrive in text order, so level 10 comes before level 2 and the table must only ever
      // grow. A file that titles just level 3 gives three slots, the first two empty.
      if (t.levelTitles_.size() < n) t.levelTitles_.resize(n);
      t.levelTitles_[n - 1] = title;
      continue;
    }
    return Fail(fileName, pointer(), "no interface text of this name");
  }
  UiTextsResult r;
  // `texts` is set only here, after both passes, which is what makes Ok() mean a valid file.
  r.texts = std::move(t);
  return r;
}

// Works on a copy, so the table keeps its marks. "{0} of {1}" with "3" and "10" gives "3 of 10";
// an argument whose mark is absent is ignored.
std::string UiTexts::Format(Ui id, std::initializer_list<std::string> args) const {
  std::string out = Get(id);
  int n = 0;
  for (const std::string& a : args) {
    const std::string mark = "{" + std::to_string(n++) + "}";
    if (const std::size_t at = out.find(mark); at != std::string::npos) out.replace(at, mark.size(), a);
  }
  return out;
}

bool UiTexts::HasLevelTitle(int n) const {
  // The lower bound comes first because 0 or a negative n would turn into a huge index in the
  // cast.
  return n >= 1 && static_cast<std::size_t>(n) <= levelTitles_.size() &&
         !levelTitles_[static_cast<std::size_t>(n - 1)].empty();
}

std::string UiTexts::LevelTitle(int n) const {
  return HasLevelTitle(n) ? levelTitles_[static_cast<std::size_t>(n - 1)] : LevelTitleKey(n);
}

const UiTexts& UiTexts::Current() { return Table(); }

// Copies into the one shared table, so a reference obtained earlier from Tr reads the new words
// afterwards.
void UiTexts::Use(const UiTexts& texts) { Table() = texts; }

}  // namespace zorvane
