/*
 * Checks URLs against a strict grammar and either starts a handler program with them or records
 * them. IsOpenableUrl splits a URL into scheme, authority and the remainder, and hands the last
 * two to their own checkers. Both openers call it before doing anything else, so they accept the
 * same URLs. The system opener then spawns a child process and leaves waiting for it to a detached
 * thread.
 */
#include "platform/device/UrlOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace zv {
namespace {

constexpr std::size_t kMaxUrlLength = 4096;

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsUnreserved(char c) { return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool IsSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Checks s[i..] for a %XX escape.
bool IsEscape(std::string_view s, std::size_t i) {
  // The bound keeps both digit reads inside the view: a trailing "%4" is refused.
  return i + 2 < s.size() && s[i] == '%' && IsHex(s[i + 1]) && IsHex(s[i + 2]);
}

bool IsRegName(std::string_view host) {
  if (host.empty()) return false;
  for (std::size_t i = 0; i < host.size(); ++i) {
    if (host[i] == '%') {
      if (!IsEscape(host, i)) return false;
      // Skips the two hex digits; the loop's own increment passes the third character.
      i += 2;
    } else if (!IsUnreserved(host[i])) {
      return false;
    }
  }
  return true;
}

bool IsIpLiteral(std::string_view inside) {
  if (inside.empty()) return false;
  for (char c : inside) {
    if (!IsHex(c) && c != ':' && c != '.') return false;
  }
  // The colon is required, so a dotted IPv4 address in brackets is refused.
  return inside.find(':') != std::string_view::npos;
}

bool IsPort(std::string_view port) {
  // Five digits at most keep `value` under 100000, so it cannot overflow. Leading zeros pass:
  // "00080" is port 80.
  if (port.empty() || port.size() > 5) return false;
  int value = 0;
  for (char c : port) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

bool IsAuthority(std::string_view authority) {
  std::string_view port;
  bool hasPort = false;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || !IsIpLiteral(authority.substr(1, close - 1))) return false;
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      hasPort = true;
      port = after.substr(1);
    }
  } else {
    const std::size_t colon = authority.find(':');
    // Without a colon, substr takes the whole authority. With several, the split is at the first,
    // and IsPort then refuses the others as non-digits.
    if (!IsRegName(authority.substr(0, colon))) return false;  // also refuses "user@"
    if (colon != std::string_view::npos) {
      hasPort = true;
      port = authority.substr(colon + 1);
    }
  }
  // hasPort tells "host" from "host:"; the latter has an empty port and is refused.
  return !hasPort || IsPort(port);
}

bool IsPathQueryFragment(std::string_view rest) {
  bool inFragment = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '%') {
      if (!IsEscape(rest, i)) return false;
      i += 2;
    } else if (c == '#') {
      // A second "#" is refused, while "/" and "?" stay legal inside the fragment.
      if (inFragment) return false;
      inFragment = true;
    } else if (!IsUnreserved(c) && !IsSubDelim(c) && c != ':' && c != '@' && c != '/' && c != '?') {
      return false;
    }
  }
  return true;
}

void Reap(pid_t pid) {
  int status = 0;
  // A signal can interrupt the wait before the child has exited, so it is repeated; any other
  // result ends the loop.
  while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    // Also refuses an embedded NUL, so the C string passed on by SystemUrlOpener::Open holds the
    // whole URL.
    if (b <= 0x20 || b >= 0x7F) return false;
  }
  std::size_t start;
  if (StartsWithNoCase(url, "https://")) {
    start = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    start = 7;
  } else {
    return false;
  }
  const std::string_view rest = url.substr(start);
  const std::size_t end = rest.find_first_of("/?#");
  return IsAuthority(rest.substr(0, end)) && (end == std::string_view::npos || IsPathQueryFragment(rest.substr(end)));
}

bool SystemUrlOpener::Open(std::string_view url) {
  if (!IsOpenableUrl(url) || program_.empty()) return false;
  // A string_view need not end in NUL, and argv needs a C string that lives through the spawn
  // call.
  const std::string target(url);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // The handler must not read the game's stdin, must start with no signals
  // blocked, and must not inherit an ignored SIGPIPE.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // The mask and the default set take effect only with these flags.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // The casts only satisfy the argv type; the spawn call does not modify the strings.
  char* argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, program_.c_str(), &actions, &attr, argv, environ);
  // Released before the result is looked at, so success and failure both free them.
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;

  // xdg-open may live as long as the browser it starts; wait for it off the
  // caller's thread so it never lingers as a zombie.
  try {
    // The pid is passed by value, so the thread does not depend on this object's lifetime.
    std::thread(Reap, pid).detach();
  } catch (const std::system_error&) {
    Reap(pid);  // no thread to spare: block rather than leak a zombie
  }
  return true;
}

bool RecordingUrlOpener::Open(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    ++refused_;
    return false;
  }
  opened_.emplace_back(url);
  return true;
}

}  // namespace zv
