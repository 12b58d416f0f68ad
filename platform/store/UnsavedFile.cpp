/*
 * Turns a list of store changes into line-based text and back, and puts that text on disk through
 * a temporary file. Format and Parse mirror each other: Encode keeps spaces and newlines out of
 * the words, so Parse can split on raw newlines and Word on raw spaces. Write calls Format itself,
 * while Parse takes text that its caller has already read. The functions share no mutable state,
 * so the two directions agree only through the header, the kind letters and the "%" escapes, which
 * must change together.
 */
#include "platform/store/UnsavedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zv::unsaved {
namespace {

constexpr std::string_view kHeader = "zorvane-unsaved 1";

// memcpy rather than std::bit_cast, which the browser toolchain's library lacks.
uint32_t BitsOf(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float FloatOf(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// '%' is itself escaped, as "%25", so a '%' in the output is followed by two hex digits. That
// leaves a lone "%" free to stand for empty text. For example, "a b" becomes "a%20b".
void Encode(std::string_view bytes, std::string& out) {
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : bytes) {
    if (c > 0x20 && c < 0x7F && c != '%') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}

// Returns -1 for a character that is not a hex digit. Lower case is accepted too, although Encode
// and Format write upper case.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// On failure, out may hold the bytes decoded so far, so the caller must drop it.
bool Decode(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Encode escapes these bytes, so a raw one means the line was not written by it. A carriage
    // return before the newline is refused here too.
    if (c <= 0x20 || c >= 0x7F) return false;
    if (c != '%') {
      out += static_cast<char>(c);
      continue;
    }
    // Both digits must exist: "%41" has size 3 and passes at i = 0, while "%4" fails.
    if (i + 2 >= text.size()) return false;
    const int hi = Hex(text[i + 1]), lo = Hex(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Splits off the next space-separated word.
std::string_view Word(std::string_view& rest) {
  const std::size_t space = rest.find(' ');
  const std::string_view word = rest.substr(0, space);
  // After the last word, rest becomes empty and further calls return empty words, which is how
  // Parse sees a missing value. Two spaces in a row also yield an empty word.
  rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  return word;
}

bool ParseInt(std::string_view text, int32_t& out) {
  // Eleven characters fit the longest valid value, "-2147483648", and keep the sum far from
  // overflowing int64_t.
  if (text.empty() || text.size() > 11) return false;
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (negative) v = -v;
  // The range is checked after negating in 64 bits, so -2147483648 passes while 2147483648 is
  // refused.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool ParseBits(std::string_view text, uint32_t& out) {
  if (text.size() != 8) return false;
  out = 0;
  for (char c : text) {
    const int h = Hex(c);
    if (h < 0) return false;
    out = out * 16 + static_cast<uint32_t>(h);
  }
  return true;
}

}  // namespace

std::string PathFor(const std::string& storePath) { return storePath + ".unsaved"; }

std::string Format(const std::vector<SqliteStore::Change>& changes) {
  std::string out(kHeader);
  out += '\n';
  for (const SqliteStore::Change& c : changes) {
    using Kind = KeyValueStore::Entry::Kind;
    // A change without a value is a deletion, so this is tested before the value is dereferenced.
    out += !c.value ? 'x' : c.value->kind == Kind::Int ? 'i' : c.value->kind == Kind::Float ? 'f' : 's';
    out += ' ';
    Encode(c.key.empty() ? std::string_view() : c.key, out);
    if (c.key.empty()) out += "%";  // an empty key still needs a word: "%" alone reads back as empty
    if (c.value) {
      out += ' ';
      switch (c.value->kind) {
        case Kind::Int:
          out += std::to_string(c.value->i);
          break;
        case Kind::Float: {
          char buf[9];
          // Writing the bits rather than a decimal number brings back the exact same float; 1.0f
          // becomes "3F800000". The buffer holds eight digits and the terminator.
          std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(BitsOf(c.value->f)));
          out += buf;
          break;
        }
        case Kind::Text:
          Encode(c.value->s, out);
          if (c.value->s.empty()) out += "%";
          break;
      }
    }
    out += '\n';
  }
  return out;
}

std::vector<SqliteStore::Change> Parse(std::string_view text, const std::string& file,
                                       std::vector<std::string>* errors) {
  std::vector<SqliteStore::Change> out;
  const auto bad = [&](std::size_t line, const std::string& what) {
    if (errors) errors->push_back(file + ":" + std::to_string(line) + ": " + what);
  };
  std::size_t at = 0, lineNo = 0;
  bool headed = false;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    if (!headed) {
      if (line != kHeader) {
        bad(lineNo, "expected the header \"" + std::string(kHeader) + "\"");
        // Without the right header no line is trusted to be in this format, so nothing is
        // returned.
        return out;
      }
      headed = true;
      continue;
    }
    if (line.empty()) continue;
    std::string_view rest = line;
    const std::string_view kind = Word(rest);
    const std::string_view keyWord = Word(rest);
    SqliteStore::Change change;
    // "%" alone stands for the empty text.
    if (kind.size() != 1 || (keyWord != "%" && !Decode(keyWord, change.key)) || keyWord.empty()) {
      bad(lineNo, "expected a kind (i, f, s or x) and a key");
      continue;
    }
    const std::string_view value = Word(rest);
    if (!rest.empty()) {
      bad(lineNo, "expected nothing after the value");
      continue;
    }
    KeyValueStore::Entry e;
    e.key = change.key;
    switch (kind[0]) {
      case 'i':
        e.kind = KeyValueStore::Entry::Kind::Int;
        if (!ParseInt(value, e.i)) {
          bad(lineNo, "expected a 32-bit integer");
          // Inside the switch, continue moves on to the next line of the file, so a bad value
          // never reaches the push_back below.
          continue;
        }
        break;
      case 'f': {
        uint32_t bits = 0;
        e.kind = KeyValueStore::Entry::Kind::Float;
        if (!ParseBits(value, bits)) {
          bad(lineNo, "expected 8 hex digits of a float");
          continue;
        }
        e.f = FloatOf(bits);
        break;
      }
      case 's':
        e.kind = KeyValueStore::Entry::Kind::Text;
        if (value.empty() || (value != "%" && !Decode(value, e.s))) {
          bad(lineNo, "expected an encoded text");
          continue;
        }
        break;
      case 'x':
        if (!value.empty()) {
          bad(lineNo, "expected nothing after a deleted key");
          continue;
        }
        out.push_back(std::move(change));
        continue;
      default:
        bad(lineNo, "expected a kind (i, f, s or x) and a key");
        continue;
    }
    change.value = std::move(e);
    out.push_back(std::move(change));
  }
  // Reached without a header only when the text is empty, since a wrong first line has already
  // returned.
  if (!headed) bad(1, "expected the header \"" + std::string(kHeader) + "\"");
  return out;
}

bool Write(const std::string& path, const std::vector<SqliteStore::Change>& changes, std::string* error) {
  const std::string text = Format(changes);
  // The temporary file sits in the same directory as the target, because rename cannot cross file
  // systems.
  const std::string temp = path + ".tmp";
  const auto fail = [&](const char* step) {
    if (error) *error = "'" + path + "': " + step + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create");
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal can interrupt the call before anything is written, so it is simply retried; done
    // also carries the loop through short writes.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return fail("cannot write");
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a power cut could leave the final name on
  // an incomplete file.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("cannot sync");
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename");
  // Syncing the directory makes the rename itself last through a power cut. A bare file name has
  // an empty parent, hence ".".
  const std::string dir = std::filesystem::path(path).parent_path().string();
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace zv::unsaved
