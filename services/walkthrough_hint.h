#pragma once
// The walkthrough hint: a part of the root controller that owns its state. The walkthrough button opens a yes/no
// prompt; yes plays a rewarded video when one is loaded and opens the maker's walkthrough page when the video is
// closed, or opens the page at once when no video can be had or one has been watched already. This part also handles
// every event of the video advert service, whose one loaded video serves the advert countdown as well.
#include <string>

#include "platform/clip/clip.h"
#include "platform/driver/field_registry.h"
#include "platform/services/adcolony.h"

namespace bg {

class Shell;
class ServiceLayer;

class WalkthroughHint {
 public:
  /// The hint takes its video zones from the service layer `services`.
  WalkthroughHint(Shell& root, ServiceLayer& services) : root_(root), services_(services) {}

  // --- fields
  VideoAd interstitialVideoAd;  // the last advert an event delivered for the video zone
  std::string zoneStr;          // the zone named by the last video event
  bool RequestFilled = false;   // a video is loaded and not yet shown

  /// The walkthrough button, on click: opens the prompt and stops all sound.
  void walk_fun(const PointerEvent& e);
  /// Acts on the prompt's answer (`yes_Clicked` or `no_Clicked`).
  void playVideo();
  /// The short advert countdown's end: shows the loaded video while the network is up.
  void AdColonyFun();
  /// Every event of the video advert service.
  void handleInterstitialEvent(const VideoAdEvent& event);
  /// Registers the part's fields with the script driver.
  void registerFields(FieldRegistry& root);

 private:
  /// Hides the prompt and opens the walkthrough page.
  void closePromptAndOpenPage();
  /// Asks the video service for a new video in the video zone.
  void requestVideo();
  /// The video advert binding.
  AdColony& video();

  Shell& root_;
  ServiceLayer& services_;
};

}  // namespace bg
