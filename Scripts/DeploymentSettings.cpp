/*
 * Turns the settings text into a DeploymentSettings or an error naming the bad place. Parse reads
 * the text twice: LocatingSax first looks for malformed spots and repeated keys, then a document
 * tree is built and checked against the kFields and kPacingFields tables, whose member pointers
 * say where each value goes. Checking stops at the first failure. Failures leave through Fail,
 * which sets no settings, so a result holds either settings or an error.
 */
#include "Scripts/DeploymentSettings.h"

#include <cctype>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/UrlOpener.h"

namespace zorvane {

namespace {

using json = nlohmann::json;

// Escapes one reference token of a JSON pointer.
std::string PointerToken(std::string_view key) {
  std::string out;
  // One pass over the input, so a '~' written here is not escaped again: "a/b~c" becomes
  // "a~1b~0c".
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Walks the text only to say where it is malformed: the pointer of the value being read when
// the parser gave up, and the parser's own line, column and reason. Duplicate keys count as
// malformed, since only one of the two values could be used.
class LocatingSax final : public nlohmann::json_sax<json> {
 public:
  std::string pointer;
  std::string message;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    frames_.push_back(Frame{false, 0, {}, false, {}});
    return true;
  }
  bool key(string_t& k) override {
    Frame& f = frames_.back();
    // Each open object has its own set, so the same name in two different objects is fine.
    // Returning false ends the walk, with the pointer already at the repeated key.
    if (!f.keys.insert(k).second) {
      f.key = k;
      f.hasKey = true;
      pointer = Pointer();
      message = "duplicate key \"" + k + "\"";
      return false;
    }
    f.key = k;
    f.hasKey = true;
    return true;
  }
  bool end_object() override { return End(); }
  bool start_array(std::size_t) override {
    frames_.push_back(Frame{true, 0, {}, false, {}});
    return true;
  }
  bool end_array() override { return End(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    pointer = Pointer();
    std::string what = ex.what();
    // Drop the library's "[json.exception.parse_error.101] " tag; keep line, column and reason.
    if (const std::size_t close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string::npos)
      what.erase(0, close + 2);
    message = "malformed JSON: " + what;
    return false;
  }

 private:
  // One object or array still open. `index` counts the array's finished elements, which makes it
  // the position of the one being read. `hasKey` holds from a key until its value is finished.
  struct Frame {
    bool array;
    std::size_t index;
    std::string key;
    bool hasKey;
    std::set<std::string> keys;
  };

  // Called after each finished value, scalar or container: the enclosing array moves on by one, or
  // the enclosing object drops its current key. A value at the top level has no frame to update.
  bool Value() {
    if (!frames_.empty()) {
      Frame& f = frames_.back();
      if (f.array) ++f.index;
      else f.hasKey = false;
    }
    return true;
  }
  // The closed container goes first, so that Value counts it in its parent and not in itself.
  bool End() {
    frames_.pop_back();
    return Value();
  }
  // Joins the open frames from the outside in. When {"a": [1, 2, breaks off at the next element,
  // the frames hold key "a" and index 2, giving "/a/2". An object between two members adds
  // nothing.
  std::string Pointer() const {
    std::string out;
    for (const Frame& f : frames_) {
      if (f.array) out += "/" + std::to_string(f.index);
      else if (f.hasKey) out += "/" + PointerToken(f.key);
      else break;
    }
    return out;
  }

  std::vector<Frame> frames_;
};

// An empty pointer stays empty in errorPointer but is shown as "/" in the readable text.
DeploymentSettingsResult Fail(std::string_view fileName, std::string pointer, const std::string& what) {
  DeploymentSettingsResult r;
  r.errorPointer = std::move(pointer);
  r.expected = what;
  r.error = std::string(fileName) + ": at " + (r.errorPointer.empty() ? "/" : r.errorPointer) + ": " + what;
  return r;
}

bool StartsWithHttps(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  return true;
}

// Refuses an empty text and one with a space, tab, line break or other ASCII control character
// anywhere in it.
bool IsPlainId(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

enum class Kind { HttpsUrl, UnitId };

struct Field {
  const char* key;
  std::string DeploymentSettings::*member;
  Kind kind;
};

// Checked in this order, so with several bad keys the topmost one here is reported.
constexpr Field kFields[] = {
    {"storeUrl", &DeploymentSettings::storeUrl, Kind::HttpsUrl},
    {"privacyPolicyUrl", &DeploymentSettings::privacyPolicyUrl, Kind::HttpsUrl},
    {"bannerAdUnitId", &DeploymentSettings::bannerAdUnitId, Kind::UnitId},
    {"interstitialAdUnitId", &DeploymentSettings::interstitialAdUnitId, Kind::UnitId},
    {"rewardedAdUnitId", &DeploymentSettings::rewardedAdUnitId, Kind::UnitId},
};

// Each row sets exactly one of `count` and `seconds`, the former when `whole` is true; ParsePacing
// picks the target by which is not null.
struct PacingField {
  const char* key;
  bool whole;    // a whole number, else any number of seconds
  double least;  // smallest value that makes sense
  int zv::AdPacingRules::*count;
  double zv::AdPacingRules::*seconds;
};

constexpr PacingField kPacingFields[] = {
    {"interstitialsFromLevel", true, 1, &zv::AdPacingRules::firstLevel, nullptr},
    {"levelEndsBetweenInterstitials", true, 1, &zv::AdPacingRules::levelEndsBetween, nullptr},
    {"secondsBetweenInterstitials", false, 0, nullptr, &zv::AdPacingRules::secondsBetween},
    {"lossRetryWindowSeconds", false, 0, nullptr, &zv::AdPacingRules::retryWindowSeconds},
};
constexpr double kLongestPacingValue = 1e6;  // about eleven days, or a million levels

// Reads "adPacing" into `rules`; an error result names the bad place.
std::optional<DeploymentSettingsResult> ParsePacing(const json& doc, std::string_view fileName,
                                                    zv::AdPacingRules& rules) {
  const auto it = doc.find("adPacing");
  if (it == doc.end()) return std::nullopt;
  if (!it->is_object())
    return Fail(fileName, "/adPacing", std::string("expected an object of pacing rules, found ") + it->type_name());
  // Goes through the keys of the document, not the table: that is how an unknown key is noticed,
  // while an absent one keeps its default.
  for (const auto& [key, value] : it->items()) {
    const std::string pointer = "/adPacing/" + PointerToken(key);
    const PacingField* field = nullptr;
    for (const PacingField& f : kPacingFields)
      if (key == f.key) field = &f;
    if (!field)
      return Fail(fileName, pointer,
                  "unknown pacing rule; expected interstitialsFromLevel, levelEndsBetweenInterstitials, "
                  "secondsBetweenInterstitials or lossRetryWindowSeconds");
    const std::string wanted = field->whole ? "a whole number of at least " + std::to_string(int(field->least))
                                            : std::string("a number of seconds, 0 or more");
    if (!value.is_number()) return Fail(fileName, pointer, "expected " + wanted + ", found " + value.type_name());
    const double v = value.get<double>();
    // Judged by how the number is written: 2 passes, 2.0 is a floating-point value and is refused.
    if (field->whole && !value.is_number_integer()) return Fail(fileName, pointer, "expected " + wanted);
    // The upper limit also keeps the cast to int below in range.
    if (!(v >= field->least) || v > kLongestPacingValue)
      return Fail(fileName, pointer, "expected " + wanted + " and at most 1000000, found " + value.dump());
    if (field->count) rules.*field->count = static_cast<int>(v);
    else rules.*field->seconds = v;
  }
  return std::nullopt;
}

}  // namespace

DeploymentSettingsResult DeploymentSettings::Parse(std::string_view text, std::string_view fileName) {
  {
    LocatingSax sax;
    if (!json::sax_parse(text, &sax)) return Fail(fileName, sax.pointer, sax.message);
  }
  // With exceptions off, a failed parse comes back as a discarded value.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Fail(fileName, "", "malformed JSON");
  if (!doc.is_object()) return Fail(fileName, "", "expected an object of settings");

  DeploymentSettings s;
  for (const Field& f : kFields) {
    const std::string pointer = std::string("/") + f.key;
    const auto it = doc.find(f.key);
    if (it == doc.end())
      return Fail(
          fileName, pointer,
          f.kind == Kind::HttpsUrl ? "missing; expected an https address" : "missing; expected an ad unit identifier");
    // Must come before get_ref, which throws when the value is not a string.
    if (!it->is_string()) return Fail(fileName, pointer, std::string("expected a string, found ") + it->type_name());
    const std::string& value = it->get_ref<const std::string&>();
    if (f.kind == Kind::HttpsUrl && !(StartsWithHttps(value) && zv::IsOpenableUrl(value)))
      return Fail(fileName, pointer, "expected an https address with a host, found \"" + value + "\"");
    if (f.kind == Kind::UnitId && !IsPlainId(value))
      return Fail(fileName, pointer, "expected a non-empty identifier without spaces");
    s.*f.member = value;
  }
  if (auto bad = ParsePacing(doc, fileName, s.adPacing)) return std::move(*bad);
  // Without the key, "en" stays. The name becomes part of a file name, so dots and slashes are
  // refused: "pt-br" passes, "en_US" does not.
  if (const auto lang = doc.find("language"); lang != doc.end()) {
    const bool ok = lang->is_string() && !lang->get_ref<const std::string&>().empty() &&
                    lang->get_ref<const std::string&>().size() <= 16 &&
                    lang->get_ref<const std::string&>().find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") ==
                        std::string::npos;
    if (!ok)
      return Fail(fileName, "/language",
                  "expected a language name of lower-case letters, digits and '-', such as \"en\"");
    s.language = lang->get<std::string>();
  }
  // Reached only when every check has passed, so half-filled settings never get out.
  DeploymentSettingsResult r;
  r.settings = std::move(s);
  return r;
}

}  // namespace zorvane
