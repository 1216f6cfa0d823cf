/*
 * Decides when the walkthrough page opens and keeps track of the one loaded video. Clicks and
 * answers arrive as MyVar flags: walk_fun sets Hint_clicked, playVideo consumes the yes or no, and
 * the video's Closed event finishes a yes that had to wait for a video. handleInterstitialEvent
 * keeps interstitialVideoAd, zoneStr and RequestFilled up to date, and playVideo chooses its
 * branch from them.
 */
#include "services/walkthrough_hint.h"

#include "platform/clip/clip.h"
#include "platform/services/services.h"
#include "platform/system/links.h"
#include "platform/system/sound.h"
#include "services/outside_links.h"
#include "services/service_layer.h"
#include "state/my_var.h"
#include "state/shell.h"

namespace bg {

namespace {

constexpr const char* kPrompt = "watch_vid";
constexpr const char* kClickSound = "Button";

// The debug line of each event kind; nullptr for a kind that writes none.
const char* eventLine(VideoAdEventKind kind) {
  // Without a default label, compilers can warn when a new kind is not listed; the return after
  // the switch covers values outside the enumeration.
  switch (kind) {
    case VideoAdEventKind::Clicked: return "Ad Clicked: ";
    case VideoAdEventKind::Closed: return "Ad Closing: ";
    case VideoAdEventKind::Expiring: return "Ad Expiring: ";
    case VideoAdEventKind::InAppPurchase: return "On IAP: ";
    case VideoAdEventKind::LeftApp: return "Left App: ";
    case VideoAdEventKind::Opened: return "Ad Opened: ";
    case VideoAdEventKind::RequestFilled: return nullptr;
    case VideoAdEventKind::RequestNotFilled: return "Request Not Filled: ";
  }
  return nullptr;
}

}  // namespace

AdColony& WalkthroughHint::video() { return root_.platformServices().adcolony(); }

void WalkthroughHint::walk_fun(const PointerEvent&) {
  root_.playSound(kClickSound);
  // Marks that the player asked for the hint. The Closed event needs it to tell this video from
  // one shown by AdColonyFun.
  MyVar::Hint_clicked = true;
  root_.sound().stopAll();
  if (Clip* prompt = root_.view().child(kPrompt)) prompt->setVisible(true);
}

void WalkthroughHint::closePromptAndOpenPage() {
  // A missing prompt is skipped and the page still opens.
  if (Clip* prompt = root_.view().child(kPrompt)) prompt->setVisible(false);
  root_.links().open(walkthroughPageUrl());
}

void WalkthroughHint::requestVideo() { video().requestVideo(services_.android_video_zone); }

void WalkthroughHint::playVideo() {
  const std::string& zone = services_.android_video_zone;
  if (MyVar::yes_Clicked) {
    // Cleared first, so a further call does not act on the same answer twice.
    MyVar::yes_Clicked = false;
    if (video().supported() && !MyVar::screenDismiss && RequestFilled) {
      // The prompt stays open until the video's close event opens the page.
      if (!MyVar::monVal) video().show(interstitialVideoAd);
    } else if (!MyVar::screenDismiss && MyVar::Hint_clicked && zoneStr == zone && !RequestFilled) {
      // Reached, for example, after an unfilled request: the event named the zone and left
      // RequestFilled false, so the page opens without a video.
      MyVar::Hint_clicked = false;
      MyVar::yes_Clicked = false;
      MyVar::no_Clicked = false;
      closePromptAndOpenPage();
    } else if (MyVar::screenDismiss) {
      // screenDismiss rules out both branches above. The Closed event sets it, so after one video
      // watched for the hint a later yes comes straight here.
      MyVar::no_Clicked = false;
      MyVar::Hint_clicked = false;
      closePromptAndOpenPage();
    }
    // Otherwise (no video event has named the zone yet, or the service is missing) the prompt stays open.
    return;
  }
  if (MyVar::no_Clicked) {
    MyVar::Hint_clicked = false;
    MyVar::no_Clicked = false;
    if (Clip* prompt = root_.view().child(kPrompt)) prompt->setVisible(false);
    // Sound is not restarted.
  }
}

void WalkthroughHint::AdColonyFun() {
  // Leaves Hint_clicked alone, so this video's closing opens no page unless the hint was asked for
  // as well.
  if (!MyVar::monVal && video().supported()) video().show(interstitialVideoAd);
}

void WalkthroughHint::handleInterstitialEvent(const VideoAdEvent& event) {
  const ServiceLayer& layer = services_;
  // Must come before the log line and the switch, which both read zoneStr. An event with neither
  // advert nor zone keeps the previous zone; an advert for a zone other than the two configured
  // ones is not stored.
  if (!event.ad.empty()) {
    zoneStr = event.ad.zoneId;
    if (zoneStr == layer.android_video_zone || zoneStr == layer.android_video_zone_sec) interstitialVideoAd = event.ad;
  } else if (!event.zoneId.empty()) {
    zoneStr = event.zoneId;
  }
  if (const char* line = eventLine(event.kind))
    if (const LogFn& sink = root_.log()) sink(line + zoneStr);
  switch (event.kind) {
    case VideoAdEventKind::Closed:
      // The shown video is used up, so the flag drops before the next one is requested.
      RequestFilled = false;
      requestVideo();
      if (!MyVar::screenDismiss && MyVar::Hint_clicked && zoneStr == layer.android_video_zone) {
        MyVar::Hint_clicked = false;
        MyVar::yes_Clicked = false;
        MyVar::no_Clicked = false;
        MyVar::screenDismiss = true;
        closePromptAndOpenPage();
      }
      break;
    case VideoAdEventKind::RequestFilled:
      // If the first advert belongs to some other zone, nothing has been stored and the flag stays
      // false.
      if (!interstitialVideoAd.empty()) RequestFilled = true;
      break;
    case VideoAdEventKind::RequestNotFilled:
      RequestFilled = false;
      requestVideo();
      break;
    default: break;
  }
}

void WalkthroughHint::registerFields(FieldRegistry& root) {
  root.bind("zoneStr", zoneStr);
  root.bind("RequestFilled", RequestFilled);
}

}  // namespace bg
