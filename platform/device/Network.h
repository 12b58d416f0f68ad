#pragma once

struct ifaddrs;

namespace zv {

class Network {
 public:
  virtual ~Network() = default;
  // Whether going online is worth trying. A cheap local check, not a probe:
  // it cannot see a captive portal or a dead upstream link.
  virtual bool IsReachable() const = 0;
};

// True when some non-loopback interface is up and running with an IPv4 or a
// routable IPv6 address. Link-local IPv6 alone does not count: every
// interface has one, cable or no cable.
class SystemNetwork final : public Network {
 public:
  bool IsReachable() const override;
};

class FakeNetwork final : public Network {
 public:
  explicit FakeNetwork(bool reachable = true) : reachable_(reachable) {}
  void Set(bool reachable) { reachable_ = reachable; }
  bool IsReachable() const override { return reachable_; }

 private:
  bool reachable_;
};

namespace detail {
// The decision SystemNetwork makes, over a getifaddrs() list.
bool HasUsableInterface(const ::ifaddrs* list);
}  // namespace detail

}  // namespace zv
