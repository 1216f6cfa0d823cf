#pragma once
// Build settings of the services and the links: the publisher's identifiers with each service, the hosts
// and the store package prefix. Each default has the form the service issues; a build passes its own
// value as a compile definition of the same name with a BG_ prefix (BG_BANNER_UNIT_ID="...").
#include <cstddef>
#include <string_view>

namespace bg {

#ifndef BG_BANNER_UNIT_ID
#define BG_BANNER_UNIT_ID "ca-app-pub-0000000000000000/1000000001"
#endif
#ifndef BG_INTERSTITIAL_UNIT_ID
#define BG_INTERSTITIAL_UNIT_ID "ca-app-pub-0000000000000000/1000000002"
#endif
#ifndef BG_VIDEO_APP_ID
#define BG_VIDEO_APP_ID "app000000000000000001"
#endif
#ifndef BG_VIDEO_ZONE_ID
#define BG_VIDEO_ZONE_ID "vz000000000000000001"
#endif
#ifndef BG_PUSH_APP_ID
#define BG_PUSH_APP_ID "00000000-0000-4000-8000-000000000001"
#endif
#ifndef BG_PUSH_SENDER_NUMBER
#define BG_PUSH_SENDER_NUMBER "000000000001"
#endif
#ifndef BG_STORE_HOST
#define BG_STORE_HOST "play.google.com"
#endif
#ifndef BG_MAKER_WEB_HOST
#define BG_MAKER_WEB_HOST "www.corvane.example"
#endif
#ifndef BG_STORE_PACKAGE_PREFIX
#define BG_STORE_PACKAGE_PREFIX "com.corvane."
#endif
// Empty: the walkthrough page made with the game (beside the desktop game, on the browser build's own site).
#ifndef BG_WALKTHROUGH_URL
#define BG_WALKTHROUGH_URL ""
#endif
// Where the desktop game looks for its walkthrough page: beside it in its build folder, where it is
// installed (both relative to the program's folder), and the build folder it was built in.
#ifndef BG_WALKTHROUGH_BESIDE
#define BG_WALKTHROUGH_BESIDE "walkthrough/index.html"
#endif
#ifndef BG_WALKTHROUGH_INSTALLED
#define BG_WALKTHROUGH_INSTALLED "../share/bramblegate/walkthrough/index.html"
#endif
#ifndef BG_WALKTHROUGH_BUILT
#define BG_WALKTHROUGH_BUILT ""
#endif
#ifndef BG_STORE_APP_ID
#define BG_STORE_APP_ID BG_STORE_PACKAGE_PREFIX "bramblegate"
#endif

/// Form checks of the settings, run at compile time so that a build with a malformed identifier fails.
namespace settings_form {

/// Non-empty and decimal digits only.
constexpr bool digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}
/// Non-empty and hexadecimal digits only.
constexpr bool hexDigits(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return !s.empty();
}
/// Lengths of the identifiers as the services issue them.
inline constexpr std::size_t kAdUnitLength = 38;
inline constexpr std::size_t kVideoAppIdLength = 21;
inline constexpr std::size_t kVideoZoneLength = 20;
inline constexpr std::size_t kSenderNumberLength = 12;
/// An ad unit: "ca-app-pub-", a 16-digit publisher number, a slash and a 10-digit unit number.
constexpr bool adUnit(std::string_view s) {
  constexpr std::string_view kPrefix = "ca-app-pub-";
  constexpr std::size_t kSlash = 27;
  return s.size() == kAdUnitLength && s.substr(0, kPrefix.size()) == kPrefix &&
         digits(s.substr(kPrefix.size(), kSlash - kPrefix.size())) && s[kSlash] == '/' && digits(s.substr(kSlash + 1));
}
/// A UUID in its 36-character text form.
constexpr bool uuid(std::string_view s) {
  constexpr std::size_t kLength = 36;
  constexpr std::size_t kDashes[] = {8, 13, 18, 23};  // groups of 8-4-4-4-12 hex digits
  if (s.size() != kLength) return false;
  std::size_t from = 0;
  for (std::size_t dash : kDashes) {
    if (s[dash] != '-' || !hexDigits(s.substr(from, dash - from))) return false;
    from = dash + 1;
  }
  return hexDigits(s.substr(from));
}

}  // namespace settings_form

/// Banner ad unit, also the unit the advert service is initialised with (publisher/unit, 38 characters).
inline constexpr std::string_view kBannerUnitId = BG_BANNER_UNIT_ID;
/// Interstitial ad unit (publisher/unit, 38 characters).
inline constexpr std::string_view kInterstitialUnitId = BG_INTERSTITIAL_UNIT_ID;
/// Video advert application identifier (21 characters).
inline constexpr std::string_view kVideoAppId = BG_VIDEO_APP_ID;
/// Video advert zone (20 characters); this build uses the same zone for both zone settings.
inline constexpr std::string_view kVideoZoneId = BG_VIDEO_ZONE_ID;
/// Push application identifier (a UUID, 36 characters).
inline constexpr std::string_view kPushAppId = BG_PUSH_APP_ID;
/// Push sender (project) number (12 decimal digits).
inline constexpr std::string_view kPushSenderNumber = BG_PUSH_SENDER_NUMBER;
/// Host of the app store's pages.
inline constexpr std::string_view kStoreHost = BG_STORE_HOST;
/// Host of the maker's web pages (walkthrough, privacy policy).
inline constexpr std::string_view kMakerWebHost = BG_MAKER_WEB_HOST;
/// Store package prefix of the maker's apps, ending with a dot.
inline constexpr std::string_view kStorePackagePrefix = BG_STORE_PACKAGE_PREFIX;
/// The walkthrough page's address when a build sets one; empty for the page made with the game.
inline constexpr std::string_view kWalkthroughUrl = BG_WALKTHROUGH_URL;
/// The walkthrough page made with the game, beside the program / where it is installed, from its folder.
inline constexpr std::string_view kWalkthroughBeside = BG_WALKTHROUGH_BESIDE;
inline constexpr std::string_view kWalkthroughInstalled = BG_WALKTHROUGH_INSTALLED;
/// The walkthrough page in the build folder of this program (absolute; empty when unknown).
inline constexpr std::string_view kWalkthroughBuilt = BG_WALKTHROUGH_BUILT;
/// This app's identifier in the store (its rating page).
inline constexpr std::string_view kStoreAppId = BG_STORE_APP_ID;

static_assert(settings_form::adUnit(kBannerUnitId), "banner unit: ca-app-pub-<16 digits>/<10 digits>");
static_assert(settings_form::adUnit(kInterstitialUnitId), "interstitial unit: ca-app-pub-<16 digits>/<10 digits>");
static_assert(kVideoAppId.size() == settings_form::kVideoAppIdLength, "video app id: 21 characters");
static_assert(kVideoZoneId.size() == settings_form::kVideoZoneLength, "video zone: 20 characters");
static_assert(settings_form::uuid(kPushAppId), "push app id: a UUID");
static_assert(kPushSenderNumber.size() == settings_form::kSenderNumberLength &&
                  settings_form::digits(kPushSenderNumber),
              "push sender number: 12 digits");
static_assert(!kStorePackagePrefix.empty() && kStorePackagePrefix.back() == '.', "store prefix ends with a dot");

}  // namespace bg
