#include "platform/core/asset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bg {

namespace {

// An open regular file, closed with the object.
class AssetFd {
 public:
  // Opens `path` for reading without blocking and checks it is a regular file of at most `maxBytes`.
  AssetFd(const std::string& path, size_t maxBytes, std::string* why) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      *why = errno == ENOENT ? "no such file" : std::string("cannot be opened: ") + std::strerror(errno);
      return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
      *why = std::string("cannot be read: ") + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
      *why = "is not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
      *why = "is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
      size_ = static_cast<size_t>(st.st_size);
      ok_ = true;
    }
  }
  ~AssetFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  AssetFd(const AssetFd&) = delete;
  AssetFd& operator=(const AssetFd&) = delete;

  bool ok() const { return ok_; }
  size_t size() const { return size_; }
  // Reads `n` bytes at `at` into `out`; false (with a reason) when the file ends sooner or cannot be read.
  bool readAt(size_t at, size_t n, std::vector<uint8_t>* out, std::string* why) const {
    out->resize(n);
    size_t got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd_, out->data() + got, n - got, static_cast<off_t>(at + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        *why = r < 0 ? std::string("cannot be read: ") + std::strerror(errno) : "changed while it was read";
        return false;
      }
      got += static_cast<size_t>(r);
    }
    return true;
  }

 private:
  int fd_ = -1;
  size_t size_ = 0;
  bool ok_ = false;
};

}  // namespace

bool readAssetFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes, std::string* why) {
  const AssetFd f(path, maxBytes, why);
  return f.ok() && f.readAt(0, f.size(), bytes, why);
}

bool readAssetEnds(const std::string& path, size_t maxBytes, size_t head, size_t tail, std::vector<uint8_t>* first,
                   std::vector<uint8_t>* last, size_t* size, std::string* why) {
  const AssetFd f(path, maxBytes, why);
  if (!f.ok()) return false;
  *size = f.size();
  const size_t tailBytes = std::min(tail, f.size());
  return f.readAt(0, std::min(head, f.size()), first, why) && f.readAt(f.size() - tailBytes, tailBytes, last, why);
}

}  // namespace bg
