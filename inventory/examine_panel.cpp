// The examine panel: pressing the icon of the book, the icon box, the apple or the bowl opens a large view
// of the item, on which other items can be used; its close button puts it away again.
#include <array>

#include "inventory/inventory_strip.h"
#include "state/game_data.h"
#include "state/my_var.h"

namespace bg {

namespace {

// An examined item and the panel state that shows it.
struct ExaminedItem {
  int id;
  int panelState;
};
constexpr std::array<ExaminedItem, 4> kExamined{{{item::kBook, panel::kBook},
                                                 {item::kIconBox, panel::kIconBox},
                                                 {item::kApple, panel::kApple},
                                                 {item::kBowl3, panel::kBowl}}};

bool showsExaminedItem(int panelState) {
  for (const auto& e : kExamined)
    if (e.panelState == panelState) return true;
  return false;
}

}  // namespace

bool InventoryStrip::openExaminePanel(int id, Clip& pressedIcon) {
  Clip* panel = panelClip();
  if (!panel) return false;
  for (const auto& e : kExamined) {
    if (e.id != id) continue;
    // The panel opens on this item unless it already shows another examined item.
    int now = panel->currentFrame();
    if (now != e.panelState && showsExaminedItem(now)) return false;
    MyVar::DragClip = true;
    pressedIcon.gotoAndStop(1);
    panel->setPos(0, 0);
    panel->gotoAndStop(e.panelState);
    coomonboo = false;
    return true;
  }
  return false;
}

void InventoryStrip::btncloserfuns(const PointerEvent&) {
  RemFun();
  MyVar::DragClip = false;
  Clip* panel = panelClip();
  if (panel) panel->setPos(kPanelClosedX, 0);
  if (Clip* last = anothermov.get()) last->gotoAndStop(1);
  if (panel) panel->gotoAndStop(panel::kClosed);
}

}  // namespace bg
