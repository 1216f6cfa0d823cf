/*
 * Builds the addresses of the game's outside pages as strings and leaves opening them to the
 * caller. Store and policy addresses are joined from fixed parts by one helper, while the
 * walkthrough comes from a configured address or, failing that, from a page that goes with the
 * game.
 */
#include "services/outside_links.h"

#include <vector>

#include "platform/system/links.h"
#include "services/service_settings.h"

namespace bg {

namespace {

constexpr std::string_view kScheme = "https://";
constexpr std::string_view kPrivacyPath = "/m/privacy-policy.html";
constexpr std::string_view kDeveloperPath = "/store/apps/developer";
constexpr std::string_view kDeveloperQuery = "id=Corvane&hl=en";
constexpr std::string_view kDetailsPath = "/store/apps/details";
constexpr std::string_view kDetailsQuery = "id=";

std::string url(std::string_view host, std::string_view path, std::string_view query = {}) {
  std::string u(kScheme);
  u.append(host).append(path);
  // The question mark is added only with a query, so the policy address ends at its path.
  if (!query.empty()) u.append("?").append(query);
  return u;
}

}  // namespace

std::string walkthroughPageUrl() {
  if (!kWalkthroughUrl.empty()) return std::string(kWalkthroughUrl);
#ifdef __EMSCRIPTEN__
  // The page's own site: the link opener resolves it against the game's page.
  return std::string(kWalkthroughBeside);
#else
  // The places are listed in order: beside the game, then installed, then the build's own if one
  // is set.
  std::vector<std::string> places = {std::string(kWalkthroughBeside), std::string(kWalkthroughInstalled)};
  if (!kWalkthroughBuilt.empty()) places.emplace_back(kWalkthroughBuilt);
  return localPageUrl(places);
#endif
}

std::string privacyPolicyUrl() { return url(kMakerWebHost, kPrivacyPath); }

std::string developerPageUrl() { return url(kStoreHost, kDeveloperPath, kDeveloperQuery); }

std::string moreGameUrl(int k) {
  // Numbers start at 1, and k indexes the table directly, so 0 gives an empty string like any
  // number past the count.
  if (k < 1 || k > kMoreGamesCount) return "";
  std::string query(kDetailsQuery);
  query.append(kStorePackagePrefix).append(kMoreGames[size_t(k)]);
  return url(kStoreHost, kDetailsPath, query);
}

}  // namespace bg
