#include "platform/services/stage_service_screen.h"

#include <memory>

namespace bg {

namespace {

constexpr const char* kTouchKey = "service_touch";

bool within(const Clip* c, const Clip* ancestor) {
  for (; c; c = c->parent())
    if (c == ancestor) return true;
  return false;
}

}  // namespace

StageServiceScreen::~StageServiceScreen() {
  take(banner_);
  take(interstitial_);
  take(video_);
}

void StageServiceScreen::take(ClipRef& ref) {
  if (Clip* c = ref.get(); c && c->parent()) c->parent()->removeChild(c);
  ref = {};
}

Clip* StageServiceScreen::put(const std::string& className, const std::string& name, AdTouches touches) {
  if (!stage_.root()) return nullptr;  // no view yet: the overlay exists once the root is built
  std::unique_ptr<Clip> built = stage_.build(className, name);
  if (!built) return nullptr;  // the advert classes are missing from the assets
  Clip* advert = stage_.overlay().addChild(std::move(built));
  advert->setButtonMode(true);
  Clip* close = advert->child(kCloseButtonName);
  if (close) close->setButtonMode(true);
  // The close button's clicks bubble up to the advert; they are told apart by their target.
  auto shared = std::make_shared<AdTouches>(std::move(touches));
  advert->on(PointerKind::Click, kTouchKey, [shared, advert](const PointerEvent& e) {
    Clip* button = advert->child(kCloseButtonName);
    const auto& fn = button && within(e.target, button) ? shared->close : shared->body;
    if (fn) fn();
  });
  stage_.markDirty();
  return advert;
}

void StageServiceScreen::showBanner(const BannerRequest& request, AdTouches touches) {
  take(banner_);
  Clip* c = put(request.size == BannerSize::Smart ? kSmartBannerClass : kStandardBannerClass, kBannerName,
                std::move(touches));
  if (!c) return;
  Rect box = c->localBounds();
  double x = 0;
  if (request.h == BannerHAlign::Center) x = (stage_.width() - box.w) / 2;
  else if (request.h == BannerHAlign::Right) x = stage_.width() - box.w;
  double y = request.v == BannerVAlign::Top ? 0 : stage_.height() - box.h;
  c->setPos(x - box.x, y - box.y);
  banner_ = c->ref();
  // A banner that arrives while a full-screen advert is up stays beneath it.
  for (ClipRef* ref : {&interstitial_, &video_})
    if (Clip* f = ref->get()) stage_.overlay().bringToFront(f);
}

void StageServiceScreen::showFullscreen(FullscreenKind kind, AdTouches touches) {
  ClipRef& ref = fullscreen(kind);
  take(ref);
  Clip* c = put(kind == FullscreenKind::Video ? kVideoClass : kInterstitialClass,
                kind == FullscreenKind::Video ? kVideoName : kInterstitialName, std::move(touches));
  if (c) ref = c->ref();
}

}  // namespace bg
