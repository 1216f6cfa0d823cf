#pragma once
// The addresses the game opens outside the app. Each is built from the build settings (hosts, store
// package prefix) and a fixed path and query, so nothing a player or a file supplies ever reaches a link.
// The platform's link opener shows each in a new browser window or the store app (a window named "_blank").
#include <array>
#include <string>
#include <string_view>

namespace bg {

/// Store package names of the maker's other games, without the prefix; element 0 is unused, entry `b`k of
/// the more-games panel opens element k.
inline constexpr std::array<std::string_view, 5> kMoreGames = {"", "Siltmoor", "Pellwick", "Ondrash", "Vantrelle"};
/// The number of games the more-games panel offers.
inline constexpr int kMoreGamesCount = int(kMoreGames.size()) - 1;

/// The walkthrough page of this game: the build setting's address, else the page made with the game: on the
/// desktop the file:// address of the copy beside the program, else the installed one, else the build
/// folder's; in the browser "walkthrough/index.html" on the game's own site.
std::string walkthroughPageUrl();
/// The maker's privacy-policy page.
std::string privacyPolicyUrl();
/// The maker's developer page on the store.
std::string developerPageUrl();
/// The store page of the maker's game `k` (1..kMoreGamesCount); "" for any other number.
std::string moreGameUrl(int k);

}  // namespace bg
