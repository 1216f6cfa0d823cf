#include "app/save_notice.h"

namespace bg {

void SaveNotice::show() {
  if (!stage_.root()) return;  // no view yet: the overlay exists once the root is built
  if (!clip_.get()) {
    std::unique_ptr<Clip> built = stage_.build(kClass, kName);
    if (!built) return;
    built->setInput(false);
    clip_ = stage_.overlay().addChild(std::move(built))->ref();
    stage_.markDirty();
  }
  stage_.scheduler().cancel(timer_);
  timer_ = stage_.scheduler().after(kShownMs, [this] { hide(); });
}

void SaveNotice::hide() {
  stage_.scheduler().cancel(timer_);
  if (Clip* c = clip_.get(); c && c->parent()) {
    c->parent()->removeChild(c);
    stage_.markDirty();
  }
  clip_ = {};
}

}  // namespace bg
