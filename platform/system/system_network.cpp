#include "platform/system/system_network.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace bg {
namespace {

// Room for one datagram; the kernel's route notices are far smaller, a longer one is cut and still counts.
constexpr size_t kDatagramBytes = 8192;
// Datagrams read in one go at most, so a flood of notices still lets the list be read again in between.
constexpr int kMaxDatagramsPerDrain = 256;
// Netlink port of the kernel; notices from any other sender are not the system's.
constexpr unsigned kKernelPort = 0;

bool isInterfaceMessage(uint16_t type) {
  return type == RTM_NEWLINK || type == RTM_DELLINK || type == RTM_NEWADDR || type == RTM_DELADDR;
}

}  // namespace

bool isInterfaceChange(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t offset = 0;
  while (data && size - offset >= sizeof(nlmsghdr)) {
    nlmsghdr header;
    std::memcpy(&header, bytes + offset, sizeof header);  // the buffer need not be aligned
    if (header.nlmsg_len < sizeof(nlmsghdr)) return false;
    if (isInterfaceMessage(header.nlmsg_type)) return true;  // counts even when cut short
    size_t step = NLMSG_ALIGN(header.nlmsg_len);
    if (step > size - offset) return false;
    offset += step;
  }
  return false;
}

bool readSystemInterfaces(std::vector<NetworkInterface>* list, std::string* why) {
  list->clear();
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  for (const ifaddrs* a = all; a; a = a->ifa_next) {
    if (!a->ifa_name || (a->ifa_flags & IFF_LOOPBACK)) continue;
    bool active = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    auto same = [&](const NetworkInterface& i) { return i.name == a->ifa_name; };
    if (auto it = std::find_if(list->begin(), list->end(), same); it != list->end()) it->active = it->active || active;
    else list->push_back({a->ifa_name, active});
  }
  freeifaddrs(all);
  return true;
}

SystemNetworkInfo::SystemNetworkInfo(LogFn log) : log_(std::move(log)) {
  refresh();
  int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) {
    if (log_) log_(std::string("network notices off: netlink socket refused (") + std::strerror(errno) + ")");
    return;
  }
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    if (log_) log_(std::string("network notices off: netlink bind refused (") + std::strerror(errno) + ")");
    close(fd);
    return;
  }
  int stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  int ready = stop < 0 ? -1 : eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (ready < 0) {
    if (log_) log_(std::string("network notices off: no signals for the watcher (") + std::strerror(errno) + ")");
    if (stop >= 0) close(stop);
    close(fd);
    return;
  }
  fd_ = fd;
  stopFd_ = stop;
  readyFd_ = ready;
  watcher_ = std::thread([this] { watch(); });
}

SystemNetworkInfo::~SystemNetworkInfo() {
  if (watcher_.joinable()) {
    uint64_t one = 1;
    ssize_t ignored = write(stopFd_, &one, sizeof one);
    (void)ignored;  // an eventfd write only fails on overflow, and the watcher is woken either way
    watcher_.join();
  }
  if (stopFd_ >= 0) close(stopFd_);
  if (readyFd_ >= 0) close(readyFd_);
  if (fd_ >= 0) close(fd_);
}

void SystemNetworkInfo::refresh() const {
  std::vector<NetworkInterface> list;
  std::string why;
  bool ok = readSystemInterfaces(&list, &why);
  std::lock_guard<std::mutex> lock(mutex_);
  list_ = std::move(list);
  readable_ = ok;
  if (!ok) unreadable_ = why;
}

std::vector<NetworkInterface> SystemNetworkInfo::interfaces() const {
  if (!watching()) refresh();  // no watcher keeps the copy fresh
  std::lock_guard<std::mutex> lock(mutex_);
  return list_;
}

bool SystemNetworkInfo::hasInformation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return readable_;
}

void SystemNetworkInfo::poll() {
  std::string why;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    why.swap(unreadable_);
  }
  if (!why.empty() && log_) log_("network interfaces unreadable (" + why + ")");
  if (readyFd_ >= 0) {
    uint64_t count = 0;
    ssize_t ignored = read(readyFd_, &count, sizeof count);  // empties it; EAGAIN when nothing waits
    (void)ignored;
  }
  if (changed_.exchange(false)) notifyChange();
}

bool SystemNetworkInfo::drain() {
  alignas(nlmsghdr) unsigned char buffer[kDatagramBytes];
  bool changed = false;
  for (int i = 0; i < kMaxDatagramsPerDrain; ++i) {
    sockaddr_nl from{};
    socklen_t fromSize = sizeof from;
    ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The kernel dropped notices for want of room: something changed, we cannot say what.
      if (errno == ENOBUFS) {
        changed = true;
        continue;
      }
      break;  // EAGAIN: nothing more pending
    }
    if (from.nl_pid != kKernelPort) continue;
    changed = changed || isInterfaceChange(buffer, static_cast<size_t>(n));
  }
  return changed;
}

void SystemNetworkInfo::watch() {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;  // cannot wait any more: no further notices, the last list stays
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) {
      if (fds[0].revents) return;  // the socket failed
      continue;
    }
    if (!drain()) continue;
    refresh();
    changed_.store(true);
    uint64_t one = 1;
    ssize_t ignored = write(readyFd_, &one, sizeof one);  // only fails on overflow, when it is raised anyway
    (void)ignored;
  }
}

std::unique_ptr<NetworkInfo> deviceNetworkInfo(LogFn log) {
  return std::make_unique<SystemNetworkInfo>(std::move(log));
}

}  // namespace bg
