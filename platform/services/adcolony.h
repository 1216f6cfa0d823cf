#pragma once
// The rewarded-video advert binding: configure with the app's zones, request a video for a zone, show it,
// and one stream of advert events, each naming its kind, its advert and its zone.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bg {

/// A loaded video advert. An empty handle (id 0) stands for "no advert".
struct VideoAd {
  uint64_t id = 0;
  std::string zoneId;
  bool empty() const { return id == 0; }
  bool operator==(const VideoAd&) const = default;
};

/// What happened to an advert or a request.
enum class VideoAdEventKind {
  Clicked,
  Closed,
  Expiring,
  InAppPurchase,
  LeftApp,
  Opened,
  RequestFilled,
  RequestNotFilled
};

/// One advert event: the advert it concerns (empty when none) and the zone it names ("" when none).
struct VideoAdEvent {
  VideoAdEventKind kind = VideoAdEventKind::RequestNotFilled;
  VideoAd ad;
  std::string zoneId;
};

/// The video advert service. An implementation whose `supported` is false does nothing at all.
class AdColony {
 public:
  virtual ~AdColony() = default;

  /// Whether the service exists on this platform.
  virtual bool supported() const = 0;
  /// Sets the service up for `appId` with its video zones; `options` is the service's option text ("" for none).
  virtual void configure(const std::string& options, const std::string& appId,
                         const std::vector<std::string>& zoneIds) = 0;
  /// Asks for a video in `zoneId`; the answer is a request-filled or request-not-filled event.
  virtual void requestVideo(const std::string& zoneId) = 0;
  /// Plays `ad`; false, and nothing happens, for an empty, expired or already shown advert, or while
  /// another video plays.
  virtual bool show(const VideoAd& ad) = 0;

  /// Every advert event.
  void onAdEvent(std::function<void(const VideoAdEvent&)> fn) { adEvent_ = std::move(fn); }

 protected:
  std::function<void(const VideoAdEvent&)> adEvent_;
};

}  // namespace bg
