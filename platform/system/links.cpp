#include "platform/system/links.h"

#include <SDL.h>

#include <array>
#include <filesystem>
#include <string>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/system/quoted.h"

namespace bg {
namespace {

#ifdef __EMSCRIPTEN__
// A new tab that cannot reach back into the game's page (SDL's own opener leaves it window.opener). With
// noopener the browser tells nothing back, not even a blocked tab.
// clang-format off
EM_JS(void, openInNewTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
// clang-format on
// An address without a scheme (the walkthrough's "walkthrough/index.html") is the page's own site's.
// It writes at most `size` bytes into `out` and returns the full length in bytes.
// clang-format off
EM_JS(int, resolveAgainstPage, (const char* url, char* out, int size), {
  var href = new URL(UTF8ToString(url), document.baseURI).href;
  stringToUTF8(href, out, size);
  return lengthBytesUTF8(href);
});
// clang-format on
#endif

// Browsers cope with far longer addresses, but nothing this app opens comes near it.
constexpr size_t kMaxUrlLength = 2048;
constexpr std::array<std::string_view, 3> kOpenableSchemes = {"http", "https", "market"};
constexpr std::string_view kSchemeEnd = "://";
constexpr std::string_view kFileScheme = "file";
constexpr std::string_view kPageSuffix = ".html";
constexpr std::string_view kUnreservedMarks = "-._~/";
constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr unsigned kNibbleBits = 4, kNibbleMask = 0xF;
// Printable ASCII without the space: the only bytes an address is made of once percent-encoded.
constexpr char kFirstUrlChar = '!';
constexpr char kLastUrlChar = '~';

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool refuse(const LogFn& log, std::string_view url) {
  if (log) log("link refused: " + quotedForLog(url));
  return false;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  for (char c : url)
    if (c < kFirstUrlChar || c > kLastUrlChar) return false;
  size_t end = url.find(kSchemeEnd);
  if (end == std::string_view::npos) return false;
  std::string_view scheme = url.substr(0, end);
  std::string_view rest = url.substr(end + kSchemeEnd.size());
  if (sameIgnoringCase(scheme, kFileScheme))  // a local page, never a program or a folder
    return rest.size() > kPageSuffix.size() && rest.front() == '/' &&
           sameIgnoringCase(rest.substr(rest.size() - kPageSuffix.size()), kPageSuffix);
  bool known = false;
  for (std::string_view s : kOpenableSchemes) known = known || sameIgnoringCase(scheme, s);
  if (!known) return false;
  return !rest.empty() && rest.front() != '/';  // a host must follow
}

std::string fileUrl(std::string_view path) {
  std::string u = "file://";
  for (char c : path) {
    auto b = static_cast<unsigned char>(c);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 kUnreservedMarks.find(c) != std::string_view::npos;
    if (plain) {
      u += c;
    } else {
      u += '%';
      u += kHexDigits[b >> kNibbleBits];
      u += kHexDigits[b & kNibbleMask];
    }
  }
  return u;
}

std::string localPageUrl(const std::vector<std::string>& candidates) {
  namespace fs = std::filesystem;
  fs::path base;
  if (char* dir = SDL_GetBasePath()) {
    base = dir;
    SDL_free(dir);
  }
  std::error_code ec;
  auto place = [&](const std::string& c) { return (base / c).lexically_normal(); };
  for (const std::string& c : candidates)
    if (fs::is_regular_file(place(c), ec)) return fileUrl(fs::weakly_canonical(place(c), ec).string());
  return candidates.empty() ? "" : fileUrl(place(candidates.front()).string());
}

bool SdlLinkOpener::open(std::string_view url) {
#ifdef __EMSCRIPTEN__
  std::string text(url);
  if (text.find(kSchemeEnd) == std::string::npos) {
    std::array<char, kMaxUrlLength + 1> resolved{};
    if (resolveAgainstPage(text.c_str(), resolved.data(), int(resolved.size())) >= int(resolved.size()))
      return refuse(log_, url);
    text = resolved.data();
  }
  if (!isOpenableUrl(text)) return refuse(log_, url);
  openInNewTab(text.c_str());
  return true;
#else
  if (!isOpenableUrl(url)) return refuse(log_, url);
  std::string text(url);
  if (SDL_OpenURL(text.c_str()) != 0) {
    if (log_) log_("link " + quotedForLog(url) + " not opened: " + SDL_GetError());
    return false;
  }
  return true;
#endif
}

bool RecordingLinkOpener::open(std::string_view url) {
  if (!isOpenableUrl(url)) return refuse(log_, url);
  if (events_) events_({{"event", "url"}, {"url", std::string(url)}});
  return true;
}

}  // namespace bg
