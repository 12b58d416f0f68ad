/*
 * Builds linked interface lists by hand, in the form getifaddrs() returns, and checks which of
 * them count as a usable network connection. Each table row describes its interfaces in plain
 * values, a list object turns them into linked nodes with socket addresses, and the function under
 * test walks them from the head. No real network state is involved.
 */
#include "platform/device/Network.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <vector>

namespace zv {
namespace {

// One hand-made getifaddrs() entry.
struct Interface {
  unsigned flags;
  int family;  // AF_INET, AF_INET6, AF_PACKET, or 0 for no address
  const char* address;
};

// Nodes point into both vectors, so neither may be resized after construction, and a copy would
// still point into the original's storage. Head() is valid only while the list lives.
class InterfaceList {
 public:
  explicit InterfaceList(const std::vector<Interface>& interfaces)
      : nodes_(interfaces.size()), addresses_(interfaces.size()) {
    for (std::size_t i = 0; i < interfaces.size(); ++i) {
      ifaddrs& node = nodes_[i];
      node.ifa_name = const_cast<char*>("if");
      node.ifa_flags = interfaces[i].flags;
      node.ifa_next = i + 1 < nodes_.size() ? &nodes_[i + 1] : nullptr;
      sockaddr_storage& storage = addresses_[i];
      // The family is set even for AF_PACKET, which gets a non-null address with no IP in it. Only
      // family 0 ends up with a null ifa_addr below, as real entries without an address do.
      storage.ss_family = static_cast<sa_family_t>(interfaces[i].family);
      if (interfaces[i].family == AF_INET) {
        inet_pton(AF_INET, interfaces[i].address, &reinterpret_cast<sockaddr_in&>(storage).sin_addr);
      } else if (interfaces[i].family == AF_INET6) {
        inet_pton(AF_INET6, interfaces[i].address, &reinterpret_cast<sockaddr_in6&>(storage).sin6_addr);
      }
      node.ifa_addr = interfaces[i].family == 0 ? nullptr : reinterpret_cast<sockaddr*>(&storage);
    }
  }
  const ifaddrs* Head() const { return nodes_.empty() ? nullptr : &nodes_[0]; }

 private:
  std::vector<ifaddrs> nodes_;
  std::vector<sockaddr_storage> addresses_;
};

TEST(DeviceNetwork, OnlyARunningNonLoopbackInterfaceWithARealAddressCounts) {
  // Both flags are needed: the unplugged cable row lacks IFF_RUNNING and the interface down row
  // lacks IFF_UP, each with an otherwise good address.
  constexpr unsigned kLive = IFF_UP | IFF_RUNNING;
  struct Case {
    const char* name;
    std::vector<Interface> interfaces;
    bool reachable;
  };
  const Case cases[] = {
      {"no interfaces", {}, false},
      {"loopback only", {{kLive | IFF_LOOPBACK, AF_INET, "127.0.0.1"}, {kLive | IFF_LOOPBACK, AF_INET6, "::1"}}, false},
      {"wifi with IPv4", {{kLive, AF_INET, "192.168.1.20"}}, true},
      {"wifi with global IPv6", {{kLive, AF_INET6, "2001:db8::5"}}, true},
      {"cable unplugged", {{IFF_UP, AF_INET, "10.0.0.2"}}, false},
      {"interface down", {{IFF_RUNNING, AF_INET, "10.0.0.2"}}, false},
      {"link-local IPv6 only", {{kLive, AF_INET6, "fe80::1"}}, false},
      {"link layer entry only", {{kLive, AF_PACKET, nullptr}}, false},
      {"no address", {{kLive, 0, nullptr}}, false},
      {"usable one after unusable ones",
       {{kLive | IFF_LOOPBACK, AF_INET, "127.0.0.1"}, {kLive, AF_INET6, "fe80::2"}, {kLive, AF_INET, "172.16.0.9"}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InterfaceList list(c.interfaces);
    EXPECT_EQ(detail::HasUsableInterface(list.Head()), c.reachable);
  }
}

}  // namespace
}  // namespace zv
