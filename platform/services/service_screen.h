#pragma once
// Where the simulated services draw their adverts: a banner strip and full-screen adverts, each with a
// close button. The simulated bindings decide what is shown and when; a screen only draws and reports
// the player's touches.
#include <functional>

#include "platform/services/admob.h"

namespace bg {

/// The full-screen adverts.
enum class FullscreenKind { Interstitial, Video };

/// What the player's touches on an advert do.
struct AdTouches {
  std::function<void()> close;  // the close button
  std::function<void()> body;   // anywhere else on the advert
};

/// Draws the simulated adverts.
class ServiceScreen {
 public:
  virtual ~ServiceScreen() = default;
  /// Shows the banner strip for `request`, replacing a banner already shown.
  virtual void showBanner(const BannerRequest& request, AdTouches touches) = 0;
  /// Takes the banner strip away; nothing happens when none is shown.
  virtual void hideBanner() = 0;
  /// Covers the view with a full-screen advert of `kind`, replacing one of that kind already shown.
  virtual void showFullscreen(FullscreenKind kind, AdTouches touches) = 0;
  /// Takes the full-screen advert of `kind` away; nothing happens when none is shown.
  virtual void hideFullscreen(FullscreenKind kind) = 0;
};

}  // namespace bg
