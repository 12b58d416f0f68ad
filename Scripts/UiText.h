#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane {

// Every interface text, by name (the list is Scripts/UiTextList.h).
enum class Ui : int {
#define ZV_UI_TEXT(id, key, args) id,
#include "Scripts/UiTextList.h"
#undef ZV_UI_TEXT
  kCount
};

struct UiTextsResult;

// The words of one language, read from a strings file (content/strings/<language>.json: one
// object of key and text). Every key of the list must be there, with its placeholders {0}, {1}...;
// a key the list does not know is a mistake too, so a misspelt one is caught at load.
class UiTexts {
 public:
  // `fileName` only names the file in error messages.
  static UiTextsResult Parse(std::string_view text, std::string_view fileName);

  const std::string& Get(Ui id) const { return texts_[static_cast<std::size_t>(id)]; }
  // The title the level map gives level n (1-based), "level.title.<n>" in the file; before any
  // load, or for a level the file names none, it is that key.
  std::string LevelTitle(int n) const;
  bool HasLevelTitle(int n) const;
  static std::string LevelTitleKey(int n) { return "level.title." + std::to_string(n); }
  // The text with {0}, {1}... replaced by `args`, in order.
  std::string Format(Ui id, std::initializer_list<std::string> args) const;
  static std::string_view KeyOf(Ui id);

  // The texts the game shows, from the content loaded last. Before any load every text is its
  // key, so a missing table shows as names, never as blank controls.
  static const UiTexts& Current();
  static void Use(const UiTexts& texts);

 private:
  static UiTexts& Table();
  std::array<std::string, static_cast<std::size_t>(Ui::kCount)> texts_;
  std::vector<std::string> levelTitles_;  // by level - 1; empty where the file has none
};

struct UiTextsResult {
  std::optional<UiTexts> texts;  // set when the file was valid
  std::string errorPointer;      // JSON pointer of the bad place; "" is the whole document
  std::string expected;          // what was expected there
  std::string error;             // "<file>: at <pointer>: <expected>"
  bool Ok() const { return texts.has_value(); }
};

// The current text of `id`, and the same with its placeholders filled.
inline const std::string& Tr(Ui id) { return UiTexts::Current().Get(id); }
inline std::string Tr(Ui id, std::initializer_list<std::string> args) { return UiTexts::Current().Format(id, args); }

}  // namespace zorvane
