#include "platform/store/store_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace bg {
namespace {

// Longest file name most file systems take (NAME_MAX on Linux and Android).
constexpr size_t kMaxFileNameBytes = 255;
// Room kept for ".damaged-<unix time>-<n>-journal", so a store file can always be moved aside.
constexpr size_t kAsideNameReserve = 48;
constexpr size_t kMaxStoreFileNameBytes = kMaxFileNameBytes - kAsideNameReserve;
// Tries of `-2`, `-3`... before giving up on finding a free name beside the file.
constexpr int kMaxAsideTries = 1000;
constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr unsigned kLowNibble = 0x0F;
constexpr unsigned kNibbleBits = 4;
// Files SQLite may keep beside a database, which belong to it.
constexpr const char* kSideFileSuffixes[] = {"-journal", "-wal", "-shm"};

bool keptAsIs(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Renames `from` to `to` unless `to` exists. Returns 0, or the errno (EEXIST when `to` is taken). A hard
// link makes the check and the move one step; where the file system has no hard links it falls back to
// checking first, which only our own process could race.
int moveNoReplace(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : errno;
  const int linkError = errno;
  if (linkError == EEXIST || linkError == ENOENT) return linkError;
  std::error_code ec;
  if (std::filesystem::exists(to, ec)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::optional<std::string> storeFileName(std::string_view name) {
  // An empty name would make a hidden file of the bare suffix.
  if (name.empty()) return std::nullopt;
  std::string out;
  for (char c : name) {
    if (keptAsIs(c)) {
      out.push_back(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out.push_back('%');
      out.push_back(kHexDigits[byte >> kNibbleBits]);
      out.push_back(kHexDigits[byte & kLowNibble]);
    }
  }
  out += kStoreFileSuffix;
  if (out.size() > kMaxStoreFileNameBytes) return std::nullopt;
  return out;
}

SetAside setFileAside(const std::string& path) {
  SetAside result;
  const std::string base = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  for (int n = 1; n <= kMaxAsideTries && !result.moved; ++n) {
    const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
    const int err = moveNoReplace(path, target);
    if (err == EEXIST) continue;
    if (err != 0) {
      result.error = std::strerror(err);
      return result;
    }
    result.moved = true;
    result.path = target;
  }
  if (!result.moved) {
    result.error = "no free name beside it";
    return result;
  }
  for (const char* suffix : kSideFileSuffixes) {
    const std::string side = path + suffix;
    std::error_code ec;
    if (!std::filesystem::exists(side, ec)) continue;
    const int err = moveNoReplace(side, result.path + suffix);
    if (err != 0) {
      result.moved = false;
      result.error = "moved to " + result.path + " but not its " + side + ": " + std::strerror(err);
      return result;
    }
  }
  return result;
}

}  // namespace bg
