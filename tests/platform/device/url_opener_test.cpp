/*
 * Checks which URLs may be opened, then how an opener records them or hands them to an external
 * program. The system opener tests write a small shell script as the handler, let the opener start
 * it as a child process, and read back the log it leaves. Because the handler runs on its own
 * time, results are polled with a deadline, and /proc shows whether the finished child was
 * collected.
 */
#include "platform/device/UrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace zv {
namespace {

namespace fs = std::filesystem;

TEST(DeviceUrl, OnlyAbsoluteWebUrlsWithAHostAreAccepted) {
  struct Case {
    // A std::string can carry the NUL row: its explicit length of 22 keeps the bytes after the 20
    // visible ones, where a plain literal would stop and look like a valid URL.
    std::string url;
    bool accepted;
  };
  // Ports must lie in 1 to 65535, so 0, 65536 and an empty port all fail. The last row uses only
  // legal characters and fails on its length of 4112 bytes.
  const Case cases[] = {
      {"http://example.com", true},
      {"https://example.com/", true},
      {"HTTPS://Example.COM/Path", true},
      {"https://shop.example.com:8443/items?id=7&ref=menu#reviews", true},
      {"https://example.com/a%20b/%E2%9C%93", true},
      {"http://[2001:db8::1]:8080/", true},
      {"http://192.0.2.7/status", true},
      {"https://example.com/@user/~list", true},
      // Legal URL bytes. No shell ever sees them, so they cannot do anything.
      {"https://a.b/$(x)", true},
      {"https://a.b/run;rm-rf&x='y'", true},
      // Other schemes.
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/file", false},
      {"mailto:someone@example.com", false},
      {"httpx://example.com", false},
      {"http:example.com", false},
      // Relative or hostless.
      {"", false},
      {"example.com", false},
      {"/store/page", false},
      {"//example.com/page", false},
      {"http://", false},
      {"https:///path", false},
      {"http://:80/", false},
      {"http://?q=1", false},
      // Authority tricks and bad ports.
      {"https://good.example@evil.example/", false},
      {"http://example.com:/", false},
      {"http://example.com:0/", false},
      {"http://example.com:65536/", false},
      {"http://example.com:80a/", false},
      {"http://[2001:db8::1/", false},
      {"http://[zz]/", false},
      // Spaces, control bytes and non-ASCII.
      {"https://example.com/a b", false},
      {" https://example.com", false},
      {"https://example.com/\n", false},
      {"https://example.com/\r\nX: y", false},
      {std::string("https://example.com/\0x", 22), false},
      {"https://example.com/\x7F", false},
      {"https://ex\xC3\xA4mple.com/", false},
      // Characters URLs never contain raw, and broken escapes.
      {"https://a.b/`id`", false},
      {"https://a.b/x|y", false},
      {"https://a.b/\"q\"", false},
      {"https://a.b/<script>", false},
      {"https://a.b/{x}", false},
      {"https://a.b/a\\b", false},
      {"https://a.b/%zz", false},
      {"https://a.b/%4", false},
      {"https://a.b/#one#two", false},
      {"https://a.b/" + std::string(4100, 'x'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOpenableUrl(c.url), c.accepted) << "url: " << c.url;
  }
}

TEST(DeviceUrl, RecordingOpenerKeepsOnlyWhatItWouldOpen) {
  RecordingUrlOpener opener;
  EXPECT_TRUE(opener.Open("https://example.com/privacy"));
  EXPECT_FALSE(opener.Open("javascript:alert(1)"));
  EXPECT_TRUE(opener.Open("http://example.com/terms"));
  EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"https://example.com/privacy", "http://example.com/terms"}));
  EXPECT_EQ(opener.RefusedCount(), 1);
}

// Children of this process, zombies included, read from /proc.
std::vector<pid_t> ChildProcesses() {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only all-digit names in /proc are process ids.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name sits in parentheses and may itself contain spaces or ')', so parsing starts
    // after the last one. In "12 (a) b) S 7" that leaves state S and parent 7. A process that
    // vanished before the read gives an empty line and is skipped.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid()) {
      children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return children;
}

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The condition is tested before the clock, so it runs at least once.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A stand-in handler that logs its argument count and first argument.
class DeviceSystemUrlOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("zv_url_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    handler_ = (dir_ / "handler").string();
    log_ = handler_ + ".log";
    // The script logs its argument count and first argument to its own path plus ".log", which is
    // log_. The temporary stream closes at the end of this statement; Linux refuses to execute a
    // file still open for writing.
    std::ofstream(handler_) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"$0.log\"\n";
    ::chmod(handler_.c_str(), 0755);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A log that does not exist yet reads as empty, which lets the test poll before the handler has
  // run.
  std::string Log() const {
    std::ifstream in(log_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  std::string handler_, log_;
};

TEST_F(DeviceSystemUrlOpener, PassesTheUrlAsOneArgumentAndReapsTheHandler) {
  SystemUrlOpener opener(handler_);
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  // Would expand, split or chain under a shell.
  const std::string url = "https://a.b/$(touch$IFS'pwned');x&y='z'*";
  ASSERT_TRUE(opener.Open(url));
  ASSERT_TRUE(WaitFor([&] { return !Log().empty(); })) << "handler never ran";
  // An exited child stays in /proc until its parent waits for it, so an empty list means it was
  // reaped. This relies on the test process having no other children.
  ASSERT_TRUE(WaitFor([] { return ChildProcesses().empty(); })) << "handler left as a zombie";
  EXPECT_EQ(Log(), "1|" + url + "\n");  // the refused URL never reached it
  // A shell would have run the touch and left this file in the working directory.
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(DeviceSystemUrlOpener, AMissingHandlerIsReportedNotThrown) {
  SystemUrlOpener missing((dir_ / "no-such-handler").string());
  // The URL itself is acceptable, so false can come only from the handler: failure to start it has
  // to get back to the caller.
  EXPECT_FALSE(missing.Open("https://example.com/"));
  SystemUrlOpener unnamed("");
  EXPECT_FALSE(unnamed.Open("https://example.com/"));
}

}  // namespace
}  // namespace zv
