/*
 * Mirrors an in-memory cache of typed values into the page's local storage through small
 * JavaScript functions. The constructor probes the storage and fills the cache from one text dump
 * of the entries under the prefix. A setter changes the cache first, then hands the tagged value
 * to Write, which queues it in pending_ and calls Flush; Pump calls Flush again later for values
 * that were refused. If the probe fails, persistent_ stays false and the cache works alone.
 */
#ifdef __EMSCRIPTEN__

#include "platform/store/WebStore.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// clang-format off
// 1 when local storage can be written and read back, else 0.
EM_JS(int, zv_ls_usable, (), {
  try {
    // A real write and read are tried because a browser can expose local storage and still throw
    // when it is used.
    var k = "zorvane-probe";
    window.localStorage.setItem(k, "1");
    var ok = window.localStorage.getItem(k) === "1";
    window.localStorage.removeItem(k);
    return ok ? 1 : 0;
  } catch (e) { return 0; }
});

// Every "<encoded key>\t<value>\n" under the prefix, in one malloc'd string the caller frees.
EM_JS(char*, zv_ls_dump, (const char* prefix), {
  var p = UTF8ToString(prefix), out = "";
  try {
    var ls = window.localStorage;
    for (var i = 0; i < ls.length; i++) {
      var k = ls.key(i);
      // lastIndexOf(p, 0) can match at position 0 only, so it is a starts-with test. Encode leaves
      // no tab or newline in a key or text, so both can serve as separators.
      if (k !== null && k.lastIndexOf(p, 0) === 0) out += k.substring(p.length) + "\t" + ls.getItem(k) + "\n";
    }
  } catch (e) {}
  var n = lengthBytesUTF8(out) + 1, buf = _malloc(n);
  stringToUTF8(out, buf, n);
  return buf;
});

// While the page holds writes (another tab plays now, or the game stopped on an error) nothing
// reaches local storage: the values stay in this tab's memory only.
EM_JS(int, zv_ls_set, (const char* key, const char* value), {
  if (Module["holdWrites"]) return 1;
  try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; }
  catch (e) { return 0; }
});

EM_JS(void, zv_ls_remove, (const char* key), {
  if (Module["holdWrites"]) return;
  try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

EM_JS(void, zv_ls_remove_prefix, (const char* prefix), {
  if (Module["holdWrites"]) return;
  var p = UTF8ToString(prefix);
  try {
    // Removing entries while walking by index would shift the later ones and skip some, so the
    // keys are gathered first.
    var ls = window.localStorage, doomed = [];
    for (var i = 0; i < ls.length; i++) {
      var k = ls.key(i);
      if (k !== null && k.lastIndexOf(p, 0) === 0) doomed.push(k);
    }
    doomed.forEach(function(k) { ls.removeItem(k); });
  } catch (e) {}
});
// clang-format on

std::string Encode(std::string_view bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  // The unsigned type keeps bytes from 0x80 up positive, so c >> 4 stays a valid index into hex. A
  // space is escaped too: "a b" becomes "a%20b".
  for (unsigned char c : bytes) {
    if (c > 0x20 && c < 0x7F && c != '%') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// False for text no WebStore wrote (someone edited the storage by hand): that entry is skipped.
bool Decode(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be there: in "a%4" the sign is at 1 and the size is 3, so the text is
    // refused. On false, out may hold the part decoded so far.
    if (i + 2 >= text.size()) return false;
    const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

}  // namespace

namespace zv {

WebStore::WebStore(std::string prefix) : prefix_(std::move(prefix)) {
  persistent_ = zv_ls_usable() != 0;
  if (!persistent_) {
    problem_ = SaveProblem::StorageOff;
    return;
  }
  char* dump = zv_ls_dump(prefix_.c_str());
  const std::string_view all(dump);
  std::size_t at = 0;
  std::string key, text;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = all.substr(at, end - at);
    at = end + 1;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || !Decode(line.substr(0, tab), key)) continue;
    const std::string_view value = line.substr(tab + 1);
    if (value.size() < 2 || value[1] != ':') continue;
    const std::string body(value.substr(2));
    char* stop = nullptr;
    errno = 0;
    switch (value[0]) {
      case 'i': {
        const long v = std::strtol(body.c_str(), &stop, 10);
        // strtol stops at the first character it cannot use, so "12x" is dropped. An empty body
        // also ends on the terminator, hence its own test. A number too big for long shows only in
        // errno, which is why that is zeroed first; the limits matter where long is wider than 32
        // bits.
        if (!body.empty() && *stop == '\0' && errno == 0 && v >= std::numeric_limits<int32_t>::min() &&
            v <= std::numeric_limits<int32_t>::max())
          cache_.SetInt(key, static_cast<int32_t>(v));
        break;
      }
      case 'f': {
        const float v = std::strtof(body.c_str(), &stop);
        if (!body.empty() && *stop == '\0') cache_.SetFloat(key, v);
        break;
      }
      case 's':
        if (Decode(body, text)) cache_.SetString(key, text);
        break;
      default:
        break;
    }
  }
  std::free(dump);
}

bool WebStore::HasKey(std::string_view key) const { return cache_.HasKey(key); }
int32_t WebStore::GetInt(std::string_view key, int32_t fallback) const { return cache_.GetInt(key, fallback); }
float WebStore::GetFloat(std::string_view key, float fallback) const { return cache_.GetFloat(key, fallback); }
std::string WebStore::GetString(std::string_view key, std::string_view fallback) const {
  return cache_.GetString(key, fallback);
}

// Callers update the cache first and pass the value with its type tag. pending_ has one slot per
// storage key, so a newer value replaces one that still waits.
void WebStore::Write(std::string_view key, const std::string& value) {
  if (!persistent_) return;
  // Later values queue behind earlier ones that did not land.
  pending_[prefix_ + Encode(key)] = value;
  Flush();
}

bool WebStore::Flush() {
  // Stops at the first refusal and leaves that entry and the ones after it queued. version_ moves
  // when the problem starts or ends, not on each failed retry.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!zv_ls_set(it->first.c_str(), it->second.c_str())) {
      // The session keeps every value in memory; the report says it is not saved yet.
      if (problem_ == SaveProblem::None) {
        problem_ = SaveProblem::StorageFull;
        ++version_;
      }
      return false;
    }
    it = pending_.erase(it);
  }
  if (problem_ != SaveProblem::None) {
    problem_ = SaveProblem::None;
    ++savedAgain_;
    ++version_;
  }
  return true;
}

void WebStore::Pump() {
  // The tests run left to right, so pumps_ counts only calls made while something waits; at the
  // default of 60, the 60th such call retries.
  if (!persistent_ || pending_.empty() || ++pumps_ < pumpsPerRetry) return;
  pumps_ = 0;
  Flush();
}

SaveReport WebStore::Report() const {
  SaveReport r;
  r.problem = problem_;
  r.savedAgain = savedAgain_;
  return r;
}

void WebStore::SetInt(std::string_view key, int32_t value) {
  cache_.SetInt(key, value);
  Write(key, "i:" + std::to_string(value));
}

void WebStore::SetFloat(std::string_view key, float value) {
  cache_.SetFloat(key, value);
  char buf[32];
  std::snprintf(buf, sizeof buf, "f:%.9g", static_cast<double>(value));  // 9 digits: exact for a float
  Write(key, buf);
}

void WebStore::SetString(std::string_view key, std::string_view value) {
  cache_.SetString(key, value);
  Write(key, "s:" + Encode(value));
}

void WebStore::DeleteKey(std::string_view key) {
  cache_.DeleteKey(key);
  if (!persistent_) return;
  const std::string full = prefix_ + Encode(key);
  // A value still queued has to go as well, or a later Flush would bring the deleted key back.
  pending_.erase(full);
  zv_ls_remove(full.c_str());
}

void WebStore::DeleteAll() {
  cache_.DeleteAll();
  if (!persistent_) return;
  pending_.clear();
  zv_ls_remove_prefix(prefix_.c_str());
}

std::vector<KeyValueStore::Entry> WebStore::Entries() const { return cache_.Entries(); }

}  // namespace zv

#endif  // __EMSCRIPTEN__
