#pragma once
// The OS's network interfaces: the list from getifaddrs, change notices from a netlink route socket that
// listens for links and IPv4/IPv6 addresses coming and going. Linux and Android.
//
// The game thread never waits on the system: a watcher thread sleeps on the netlink socket, reads the list
// again after each change and leaves a copy; `interfaces` hands out that copy and `poll` delivers the notice.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/system/network.h"

namespace bg {

/// True when the netlink datagram `data` of `size` bytes holds a link or address message. The walk stops
/// at the first header that is short or runs past the end; a message cut short still counts by its type.
bool isInterfaceChange(const void* data, size_t size);

/// One entry per interface (getifaddrs lists one per address), loopback left out; active means IFF_UP and
/// IFF_RUNNING. False, with `list` empty, when the system cannot list them (`why` then holds the reason).
bool readSystemInterfaces(std::vector<NetworkInterface>* list, std::string* why);

/// Reads the interface list from the system and watches it through netlink on a thread of its own.
class SystemNetworkInfo final : public NetworkInfo {
 public:
  /// Reads the list once and starts watching; when the system refuses the netlink socket, one log line
  /// says so, no notice ever comes and each `interfaces` call reads the system itself.
  explicit SystemNetworkInfo(LogFn log);
  /// Stops the watcher and closes the socket.
  ~SystemNetworkInfo() override;
  SystemNetworkInfo(const SystemNetworkInfo&) = delete;
  SystemNetworkInfo& operator=(const SystemNetworkInfo&) = delete;

  /// The list as last read (see readSystemInterfaces); empty, with a log line, when it was unreadable.
  std::vector<NetworkInterface> interfaces() const override;
  /// False while the system cannot list its interfaces.
  bool hasInformation() const override;
  /// Delivers one notice if the watcher saw any link or address change since the last call; never waits.
  void poll() override;

  /// True when the netlink socket is open and change notices can arrive.
  bool watching() const { return fd_ >= 0; }
  /// A descriptor that is readable while a change notice waits for `poll` (for a loop that sleeps until
  /// something happens); -1 when not watching. `poll` empties it.
  int fileDescriptor() const { return readyFd_; }

 private:
  /// Reads the system's list into the copy; a failure leaves its reason for the game thread to log.
  void refresh() const;
  /// The watcher thread: sleeps on the socket and the stop signal, reads the list again after changes.
  void watch();
  /// Reads every pending datagram without blocking; true if any was a link or address change.
  bool drain();

  LogFn log_;
  int fd_ = -1;
  int stopFd_ = -1;   // eventfd that wakes the watcher to end it
  int readyFd_ = -1;  // eventfd the watcher raises when it has read a changed list
  mutable std::mutex mutex_;
  // The copy is refreshed from `interfaces` itself when no watcher runs, hence mutable.
  mutable std::vector<NetworkInterface> list_;  // guarded by mutex_
  mutable bool readable_ = true;                // guarded by mutex_
  mutable std::string unreadable_;              // guarded by mutex_: a failure's reason, not yet logged
  std::atomic<bool> changed_{false};
  std::thread watcher_;
};

}  // namespace bg
