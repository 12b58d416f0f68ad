/*
 * Judges whether the machine looks online from the system's list of network interfaces, without
 * sending anything.
 */
#include "platform/device/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace zv {

namespace detail {

bool HasUsableInterface(const ::ifaddrs* list) {
  for (const ::ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
    const unsigned flags = it->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
    // An entry may carry no address, so this must come before the family is read.
    if (it->ifa_addr == nullptr) continue;
    if (it->ifa_addr->sa_family == AF_INET) return true;
    if (it->ifa_addr->sa_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(it->ifa_addr);
      // The list has one entry per address, so an interface skipped here can still qualify through
      // another entry.
      if (!IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
    }
  }
  return false;
}

}  // namespace detail

bool SystemNetwork::IsReachable() const {
  ::ifaddrs* list = nullptr;
  // An unreadable list counts as offline.
  if (getifaddrs(&list) != 0) return false;
  const bool usable = detail::HasUsableInterface(list);
  freeifaddrs(list);
  return usable;
}

}  // namespace zv
