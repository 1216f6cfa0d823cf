/*
 * Runs video adverts as a pipeline on the clock: a request waits in requests_, answer() turns it
 * into an entry in loaded_, show() moves that into showing_, present() puts it on screen and
 * close() clears it. Events are sent from tasks on later_, so handlers run after the call that
 * caused them has returned. Requests are judged against the zones from configure(), so that call
 * belongs first.
 */
#include "platform/services/simulated_adcolony.h"

namespace bg {

SimulatedAdColony::SimulatedAdColony(Scheduler& scheduler, ServiceScreen* screen, const SimulationSettings& settings)
    : later_(scheduler), screen_(screen), settings_(settings) {}

SimulatedAdColony::~SimulatedAdColony() {
  if (onScreen_ && screen_) screen_->hideFullscreen(FullscreenKind::Video);
}

void SimulatedAdColony::configure(const std::string&, const std::string& appId,
                                  const std::vector<std::string>& zoneIds) {
  configured_ = !appId.empty();
  zones_.clear();
  for (const auto& z : zoneIds)
    if (!z.empty()) zones_.insert(z);
}

void SimulatedAdColony::requestVideo(const std::string& zoneId) {
  if (requests_.count(zoneId)) return;
  // Unfilled answers take as long as filled ones, so that a caller retrying on every refusal is paced.
  bool fills = configured_ && zones_.count(zoneId) && !notFillNext_;
  notFillNext_ = false;
  requests_[zoneId] = later_.after(settings_.videoLoadMs, [this, zoneId, fills] { answer(zoneId, fills); });
}

void SimulatedAdColony::answer(const std::string& zoneId, bool filled) {
  // Erased before the event goes out, so its handler can request the same zone again at once.
  requests_.erase(zoneId);
  if (!filled) {
    send(VideoAdEventKind::RequestNotFilled, {}, zoneId);
    return;
  }
  VideoAd ad{++lastId_, zoneId};
  loaded_[zoneId] = ad;
  send(VideoAdEventKind::RequestFilled, ad, zoneId);
}

void SimulatedAdColony::send(VideoAdEventKind kind, const VideoAd& ad, const std::string& zoneId) {
  VideoAdEvent e{kind, ad, zoneId};
  // Called through a copy, so a handler may install another one while it runs.
  if (auto fn = adEvent_) fn(e);
}

bool SimulatedAdColony::show(const VideoAd& ad) {
  // showing_ is set from show() until close(), so a second show is refused even before present()
  // has run.
  if (ad.empty() || !showing_.empty()) return false;
  auto it = loaded_.find(ad.zoneId);
  // The id must match too: once video 2 has replaced video 1 in a zone, showing 1 is refused.
  if (it == loaded_.end() || !(it->second == ad)) return false;
  loaded_.erase(it);
  showing_ = ad;
  later_.after(0, [this] { present(); });
  return true;
}

void SimulatedAdColony::present() {
  onScreen_ = true;
  settings_.cover(true);
  if (screen_)
    screen_->showFullscreen(FullscreenKind::Video,
                            {later_.guard([this] { close(); }), later_.guard([this] { tap(); })});
  send(VideoAdEventKind::Opened, showing_, showing_.zoneId);
}

bool SimulatedAdColony::close() {
  if (!onScreen_) return false;
  onScreen_ = false;
  VideoAd ad = showing_;
  showing_ = {};
  if (screen_) screen_->hideFullscreen(FullscreenKind::Video);
  settings_.cover(false);
  later_.after(0, [this, ad] { send(VideoAdEventKind::Closed, ad, ad.zoneId); });
  return true;
}

bool SimulatedAdColony::tap() {
  if (!onScreen_) return false;
  VideoAd ad = showing_;
  later_.after(0, [this, ad] {
    send(VideoAdEventKind::Clicked, ad, ad.zoneId);
    send(VideoAdEventKind::LeftApp, ad, ad.zoneId);
  });
  return true;
}

bool SimulatedAdColony::purchase() {
  if (!onScreen_) return false;
  VideoAd ad = showing_;
  later_.after(0, [this, ad] { send(VideoAdEventKind::InAppPurchase, ad, ad.zoneId); });
  return true;
}

bool SimulatedAdColony::expire() {
  if (loaded_.empty()) return false;
  // The map is ordered by zone name, so this is the first zone's video, not the oldest.
  VideoAd ad = loaded_.begin()->second;
  loaded_.erase(loaded_.begin());
  later_.after(0, [this, ad] { send(VideoAdEventKind::Expiring, ad, ad.zoneId); });
  return true;
}

bool SimulatedAdColony::fill() {
  if (requests_.empty()) {
    bool armed = notFillNext_;
    notFillNext_ = false;
    return armed;
  }
  for (auto& [zone, task] : requests_) {
    later_.cancel(task);
    // Judged afresh, so a request queued as not filled can still get a video.
    bool fills = configured_ && zones_.count(zone);
    std::string z = zone;
    // answer() erases from requests_, so it has to wait for the clock; running it here would
    // invalidate the loop's iterator.
    task = later_.after(0, [this, z, fills] { answer(z, fills); });
  }
  return true;
}

void SimulatedAdColony::notFill() {
  if (requests_.empty()) {
    notFillNext_ = true;
    return;
  }
  for (auto& [zone, task] : requests_) {
    later_.cancel(task);
    std::string z = zone;
    task = later_.after(0, [this, z] { answer(z, false); });
  }
}

}  // namespace bg
