#include "platform/system/links.h"

#include <array>
#include <string>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/system/quoted.h"

namespace bg {
namespace {

#ifdef __EMSCRIPTEN__
// A new tab that cannot reach back into the game's page (SDL's own opener leaves it window.opener). With
// noopener the browser tells nothing back, not even a blocked tab.
EM_JS(void, openInNewTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
#endif

// Browsers cope with far longer addresses, but nothing this app opens comes near it.
constexpr size_t kMaxUrlLength = 2048;
constexpr std::array<std::string_view, 3> kOpenableSchemes = {"http", "https", "market"};
constexpr std::string_view kSchemeEnd = "://";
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
  bool known = false;
  for (std::string_view s : kOpenableSchemes) known = known || sameIgnoringCase(scheme, s);
  if (!known) return false;
  std::string_view rest = url.substr(end + kSchemeEnd.size());
  return !rest.empty() && rest.front() != '/';  // a host must follow
}

bool SdlLinkOpener::open(std::string_view url) {
  if (!isOpenableUrl(url)) return refuse(log_, url);
  std::string text(url);
#ifdef __EMSCRIPTEN__
  openInNewTab(text.c_str());
  return true;
#else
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
