#pragma once
// How the simulated services behave. The defaults are what the desktop build and headless runs use:
// - banners and interstitials load after a short delay and never fail unless a script says so
//   (`service admob fail ...`); an interstitial stays up until the player closes it;
// - a video request for a configured zone is filled after a short delay unless a script says otherwise
//   (`service adcolony notfilled`); unfilled answers take as long, so endless retries stay paced;
// - the video plays until the player closes it (it can be closed at once);
// - push registration succeeds for well-formed identifiers; notifications come only from scripts;
// - the rating prompt counts launches and events in memory for the run, so across runs it starts afresh;
//   the player's answer comes from scripts (`service rate now|later|never`).
// Closing the banner by its button takes it away without an event, as if the player hid it.
// An interstitial or a video on screen covers the game as a phone's full-screen advert does, which sends the
// app to the background: `coverGame` is told when each comes up and when it goes.
#include <functional>
#include <string>

namespace bg {

/// Design-pixel sizes of the simulated adverts; the art in assets/art/service_*.svg is drawn to them.
inline constexpr int kBannerHeight = 50;
inline constexpr int kStandardBannerWidth = 320;

/// Opens a web or store address outside the app.
using LinkFn = std::function<void(const std::string& url)>;

/// A full-screen advert came up over the game (true) or went (false); each true is followed by one false.
using CoverFn = std::function<void(bool covered)>;

/// Settings of the simulated set.
struct SimulationSettings {
  double bannerLoadMs = 300;                 // a banner arrives this long after it is asked for
  double interstitialLoadMs = 500;           // well inside the splash screen's wait
  double videoLoadMs = 800;                  // also the pace at which unfilled requests are answered
  double pushRegisterMs = 300;               // the push token arrives this long after set-up
  double viewWidth = 800, viewHeight = 480;  // the design view, for advert sizes
  std::string storeHost;                     // host of the store's pages, e.g. "store.example.com"
  std::string storeAppId;                    // this app's identifier in the store
  LinkFn openLink;                           // opens the store's rating page
  CoverFn coverGame;                         // a full-screen advert covers the game / leaves it

  /// Tells `coverGame`, when there is one, that a full-screen advert came up or went.
  void cover(bool covered) const {
    if (coverGame) coverGame(covered);
  }
};

}  // namespace bg
