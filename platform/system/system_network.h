#pragma once
// The OS's network interfaces: the list from getifaddrs, change notices from a netlink route socket that
// listens for links and IPv4/IPv6 addresses coming and going. Linux and Android.
#include <cstddef>
#include <vector>

#include "platform/core/log.h"
#include "platform/system/network.h"

namespace bg {

/// True when the netlink datagram `data` of `size` bytes holds a link or address message. The walk stops
/// at the first header that is short or runs past the end; a message cut short still counts by its type.
bool isInterfaceChange(const void* data, size_t size);

/// Reads the interface list from the system and watches it through netlink.
class SystemNetworkInfo final : public NetworkInfo {
 public:
  /// Opens the netlink socket; when the system refuses it, one log line says so and no notice ever comes.
  explicit SystemNetworkInfo(LogFn log);
  /// Closes the socket.
  ~SystemNetworkInfo() override;
  SystemNetworkInfo(const SystemNetworkInfo&) = delete;
  SystemNetworkInfo& operator=(const SystemNetworkInfo&) = delete;

  /// One entry per interface (getifaddrs lists one per address), loopback left out; active means
  /// IFF_UP and IFF_RUNNING. Empty, with a log line, when the system cannot list them.
  std::vector<NetworkInterface> interfaces() const override;
  /// Reads every pending netlink datagram without blocking; one notice for the whole batch if any of it
  /// was a link or address change.
  void poll() override;

  /// True when the netlink socket is open and change notices can arrive.
  bool watching() const { return fd_ >= 0; }
  /// The socket, readable when a notice is pending (for a loop that waits on it); -1 when not watching.
  int fileDescriptor() const { return fd_; }

 private:
  LogFn log_;
  int fd_ = -1;
};

}  // namespace bg
