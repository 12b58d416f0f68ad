#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv {

// The URLs we hand to the system: absolute http:// or https:// with a host,
// nothing else. Concretely:
//  - scheme http or https (any letter case) followed by "//";
//  - a host of letters, digits, "-._~" or %XX escapes, or a bracketed IPv6
//    literal; optionally ":port" with port 1..65535; no "user@" part (it
//    only serves to disguise the real host);
//  - path, query and fragment made of the characters URLs allow unescaped
//    (RFC 3986 unreserved, sub-delims, ":@/?" and one "#"), with "%" only as
//    part of a %XX escape;
//  - printable ASCII only (no spaces, no control bytes), at most 4096 bytes.
// Sub-delims such as $ ( ) ; & ' are legal URL bytes and are accepted: the
// URL is passed as one argv element and no shell ever sees it. Characters
// URLs never contain raw (` " < > \ ^ { | } and brackets outside the host)
// are refused rather than escaped: the caller must send a proper URL.
bool IsOpenableUrl(std::string_view url);

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Returns false, and opens nothing, for a URL IsOpenableUrl refuses.
  virtual bool Open(std::string_view url) = 0;
};

// Hands the URL to the desktop's handler, `xdg-open` by default, started
// with posix_spawnp and an argv array. Returns once the handler has started;
// a background thread reaps it when it exits. Returns false if the handler
// cannot be started.
class SystemUrlOpener final : public UrlOpener {
 public:
  explicit SystemUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  bool Open(std::string_view url) override;

 private:
  std::string program_;
};

// Records the URLs that would have been opened.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool Open(std::string_view url) override;
  const std::vector<std::string>& Opened() const { return opened_; }
  int RefusedCount() const { return refused_; }

 private:
  std::vector<std::string> opened_;
  int refused_ = 0;
};

}  // namespace zv
