#include "inventory/inventory_strip.h"

#include "app/ads.h"

namespace bg {

Ads& InventoryStrip::ads() { return static_cast<Ads&>(*this); }

void InventoryStrip::registerInventoryFields(FieldRegistry& root) {
  root.bind("array", array);
  root.bind("total", total);
}

void InventoryStrip::RemFun() {
  // Each icon md1..md42 of the strip goes back to its first state; the icons come with the strip's clips.
  Clip* strip = ads().child("pannals");
  Clip* content = strip ? strip->child("content") : nullptr;
  if (!content) return;
  for (int k = 1; k <= total; ++k)
    if (Clip* icon = content->child("md" + std::to_string(k))) icon->gotoAndStop(1);
}

void InventoryStrip::allremovedfuns() {
  Ads& a = ads();
  a.host().scheduler().cancel(a.gid);
  static const struct {
    const char* clip;
    const char* handler;
  } kHandlers[] = {{"Right_btn", "Right_btnFun"}, {"Left_btn", "Left_btnFun"}, {"Up_btn", "Up_btnFun"},
                   {"Down_btn", "Down_btnFun"},   {"mute_btn", "mutefun"}};
  for (const auto& h : kHandlers)
    if (Clip* c = a.child(h.clip)) c->off(PointerKind::Press, h.handler);
}

}  // namespace bg
