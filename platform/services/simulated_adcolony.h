#pragma once
// The video advert binding simulated on the desktop: a request is filled after a short delay (unless a
// script says otherwise), the video is drawn by the game itself and plays until the player closes it; while
// it is on screen it covers the game as the interstitial does.
// Events come in the real service's order: request filled, then opened on show, then closed.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/services/adcolony.h"
#include "platform/services/deferred.h"
#include "platform/services/service_screen.h"
#include "platform/services/simulation.h"

namespace bg {

/// Video adverts that load on the clock and play until the player closes them.
class SimulatedAdColony final : public AdColony {
 public:
  /// Draws on `screen`, which must outlive this binding (nothing is drawn when it is null).
  SimulatedAdColony(Scheduler& scheduler, ServiceScreen* screen, const SimulationSettings& settings);
  ~SimulatedAdColony() override;

  bool supported() const override { return true; }
  void configure(const std::string& options, const std::string& appId,
                 const std::vector<std::string>& zoneIds) override;
  /// A zone with a request already waiting keeps that one; a request for a zone the binding was not
  /// configured with, or before `configure`, is not filled.
  void requestVideo(const std::string& zoneId) override;
  bool show(const VideoAd& ad) override;

  // --- the service's own side: the player's touches and the script driver's commands
  /// Answers every waiting request now, with a video where the zone is served; with none waiting, only
  /// cancels a pending `notFill`. False when there was nothing to answer or cancel.
  bool fill();
  /// Answers every waiting request with "not filled" now; with none waiting, the next request is not filled.
  void notFill();
  /// The player closes the video on screen; false when none is.
  bool close();
  /// The player taps the video on screen and follows it out of the app; false when none is on screen.
  bool tap();
  /// The video on screen offers an in-app purchase; false when none is on screen.
  bool purchase();
  /// The loaded video expires and can no longer be shown; false when none is loaded.
  bool expire();

  /// Whether a loaded video waits for `zoneId`.
  bool loaded(const std::string& zoneId) const { return loaded_.count(zoneId) != 0; }
  /// Whether a request for `zoneId` waits for its answer.
  bool requesting(const std::string& zoneId) const { return requests_.count(zoneId) != 0; }
  /// Whether a video is on screen.
  bool playing() const { return onScreen_; }

 private:
  void answer(const std::string& zoneId, bool filled);
  void send(VideoAdEventKind kind, const VideoAd& ad, const std::string& zoneId);
  void present();

  Deferred later_;
  ServiceScreen* screen_;
  SimulationSettings settings_;
  bool configured_ = false;
  std::set<std::string> zones_;
  std::map<std::string, TaskHandle> requests_;  // zone -> its answer, still to come
  std::map<std::string, VideoAd> loaded_;       // zone -> the video loaded for it
  bool notFillNext_ = false;
  uint64_t lastId_ = 0;
  VideoAd showing_;        // the video asked to show, until it is closed
  bool onScreen_ = false;  // drawn and opened
};

}  // namespace bg
