#include "platform/store/store_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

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

// 1 when no file is named `base` or `base-<n>`, else one past the highest such n (`base` itself counts 1).
int firstFreeNumber(const std::string& base) {
  namespace fs = std::filesystem;
  const fs::path b(base);
  const std::string stem = b.filename().string();
  int highest = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(b.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name == stem) highest = std::max(highest, 1);
    if (!name.starts_with(stem + "-")) continue;
    const std::string rest = name.substr(stem.size() + 1);
    if (rest.empty() || rest.size() > 4 ||
        !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    highest = std::max(highest, std::stoi(rest));
  }
  return highest + 1;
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
  // Past the highest `-n` in use this second, so a name freed by pruneSetAside is not taken again and a later
  // file always has the greater stamp.
  for (int n = firstFreeNumber(base); n <= kMaxAsideTries && !result.moved; ++n) {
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

size_t pruneSetAside(const std::string& path, size_t keep) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const std::string prefix = file.filename().string() + ".damaged-";
  // Each set-aside file by its stamp (unix time, then the -n of a taken name), side files left to follow it.
  // Stamps only grow (setFileAside never takes a lower -n than one in use), so the greatest is the newest.
  struct Aside {
    long long time;
    long long n;
    std::string name;
  };
  std::vector<Aside> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string stamp = name.substr(prefix.size());
    long long time = 0, n = 1;
    char extra = '\0';
    const int got = std::sscanf(stamp.c_str(), "%lld-%lld%c", &time, &n, &extra);
    const bool plain = got == 1 && stamp == std::to_string(time);
    const bool numbered = got == 2 && stamp == std::to_string(time) + "-" + std::to_string(n);
    if (plain || numbered) found.push_back({time, n, name});
  }
  if (found.size() <= keep) return 0;
  std::sort(found.begin(), found.end(),
            [](const Aside& a, const Aside& b) { return a.time != b.time ? a.time > b.time : a.n > b.n; });
  size_t removed = 0;
  for (size_t i = keep; i < found.size(); ++i) {
    const fs::path old = file.parent_path() / found[i].name;
    if (fs::remove(old, ec)) ++removed;
    for (const char* suffix : kSideFileSuffixes) fs::remove(old.string() + suffix, ec);
  }
  return removed;
}

}  // namespace bg
