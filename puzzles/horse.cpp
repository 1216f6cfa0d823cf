// The horse of close-up mv5 and its three feeding boxes (eggs, grapes, carrots). A box opens on a click to
// show what it holds; the drop rules fill a standing box while no box is open. Once all three are full the
// horse eats and, 300 ms later, leaves the rod. Also the close-up's scene picture and the small pictures of
// the boxes in it.
#include <array>
#include <string>
#include <vector>

#include "inventory/counted_items.h"
#include "inventory/feeding_view.h"
#include "platform/clip/assets.h"
#include "platform/clip/code_classes.h"
#include "platform/time/scheduler.h"
#include "puzzles/collection_clip.h"
#include "puzzles/collections.h"
#include "state/game_data.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

constexpr int kCloseUp = 5;
constexpr double kFeedMs = 300;  // from the last unit placed to the fed horse
constexpr int kFedPicture = 2;   // state of the scene picture once the horse is fed
constexpr const char* kStanding = "a1";
constexpr const char* kOpened = "a2";
constexpr const char* kFilled = "a3";
constexpr const char* kRodClick = "rodFun";
constexpr const char* kCloseClick = "btnfun";

// One feeding box: its instance name in the horse's view, the item it takes and its click handler's key.
struct BoxDef {
  FeedingBox box;
  const char* name;
  int item;
  const char* click;
};

constexpr std::array<BoxDef, 3> kBoxes{{
    {FeedingBox::Egg, "eggbox", item::kEgg, "eggboxfun"},
    {FeedingBox::Grapes, "grapesbox", item::kGrapes, "grapesboxfun"},
    {FeedingBox::Carrot, "carrotbox", item::kCarrot, "carrotboxfun"},
}};

bool filled(const BoxDef& b) { return *countedItem(b.item)->allPlaced; }
bool allFilled() { return V::Eggs_hitted && V::Grapes_hitted && V::Carrots_hitted; }

// Symbol12_85: "a1" the hungry horse with its boxes, "a2" the fed horse and the rod.
class Horse final : public CollectionClip, public FeedingView {
 public:
  Horse(const ClipClass& cls, Stage& stage) : CollectionClip(cls, stage) {
    addFrameScript("a1", [this] {
      stop();
      HorseFun();
      for (const BoxDef& b : kBoxes) {
        Clip* box = child(b.name);
        if (!box) continue;
        if (filled(b)) {
          box->gotoAndStop(kFilled);
          continue;
        }
        arm(b);
        const CountedItem& c = *countedItem(b.item);
        showByFlags(*box, c.slotName, *c.placed, c.units);
      }
    });
    addFrameScript("a2", [this] {
      stop();
      Clip* rod = child("rod");
      if (V::rodNum == 1) {
        if (rod) rod->setVisible(false);
        return;
      }
      unblock();
      onClick(rod, kRodClick, [this] { rodFun(); });
    });
  }

  /// Feeds the horse once all three boxes are full: input off, and 300 ms later the fed horse.
  void HorseFun() {
    if (V::All_hitted) {
      gotoAndStop("a2");
      return;
    }
    if (!allFilled()) return;
    V::All_hitted = true;
    block();
    if (GameRoot* r = root())
      r->scheduler().after(
          kFeedMs, [this] { gotoAndStop("a2"); }, ref());
  }

  void RemoveListenerFun() override {
    for (const BoxDef& b : kBoxes)
      if (!filled(b))
        if (Clip* box = child(b.name)) unhook(box->child("mchit1"), b.click);
  }
  void eggboxFun() override { arm(kBoxes[0]); }
  void grapesboxFun() override { arm(kBoxes[1]); }
  void carrotboxFun() override { arm(kBoxes[2]); }

  /// Makes every unfilled box clickable (a box back at "a1" asks for this).
  void armAll() {
    for (const BoxDef& b : kBoxes) arm(b);
  }

 private:
  // A click on a standing box opens it; the others stop taking clicks while it is open.
  void arm(const BoxDef& b) {
    if (filled(b)) return;
    Clip* box = child(b.name);
    if (!box) return;
    onClick(box->child("mchit1"), b.click, [this, &b] {
      RemoveListenerFun();
      if (Clip* opened = child(b.name)) opened->gotoAndStop(kOpened);
    });
  }
  void rodFun() {
    V::rodNum = 1;
    setFlag(V::FrmArr, kCloseUp);
    if (Clip* rod = child("rod")) {
      unhook(rod, kRodClick);
      rod->setVisible(false);
    }
    if (GameRoot* r = root()) r->subtakeInv(item::kRod);
  }
};

// Symbol15_87, Symbol13_91, Symbol14_93: "a1" standing, "a2" opened (units and close button), "a3" full.
class FeedingBoxClip final : public CollectionClip {
 public:
  FeedingBoxClip(const ClipClass& cls, Stage& stage, const BoxDef& b) : CollectionClip(cls, stage), b_(&b) {
    addFrameScript(kStanding, [this] {
      stop();
      if (!filled(*b_))
        if (Horse* h = horse()) h->armAll();
    });
    addFrameScript(kOpened, [this] {
      stop();
      if (filled(*b_)) {
        gotoAndStop(kFilled);
        return;
      }
      onClick(child("btn"), kCloseClick, [this] {
        unhook(child("btn"), kCloseClick);
        gotoAndStop(kStanding);
      });
      const CountedItem& c = *countedItem(b_->item);
      showByFlags(*this, c.slotName, *c.placed, c.units);
    });
    addFrameScript(kFilled, [this] {
      stop();
      if (allFilled() && !V::All_hitted)
        if (Horse* h = horse()) h->HorseFun();
    });
  }

 private:
  Horse* horse() const { return dynamic_cast<Horse*>(parent()); }
  const BoxDef* b_;
};

// Symbol99_71: the horse as seen in the scene; fed, and without the rod once it is taken.
class HorseCloseUp final : public Clip {
 public:
  HorseCloseUp(const ClipClass& cls, Stage& stage) : Clip(cls, stage) {
    addFrameScript(closeup::kHotspotState, [this] {
      stop();
      Clip* box = child("box");
      if (!box || !V::All_hitted) return;
      box->gotoAndStop(kFedPicture);
      if (V::rodNum == 1)
        if (Clip* rod = box->child("rod")) rod->setVisible(false);
    });
    addFrameScript(closeup::kZoomedState, [this] { stop(); });
  }
};

// gkgkjgjk_72, fhjfhjfhj_76, gkgkgjk_79: a box in the scene picture shows the units placed in it.
class SmallBoxPicture final : public Clip {
 public:
  SmallBoxPicture(const ClipClass& cls, Stage& stage, const BoxDef& b) : Clip(cls, stage) {
    addFrameScript(1, [this, &b] {
      stop();
      const CountedItem& c = *countedItem(b.item);
      showByFlags(*this, c.slotName, *c.placed, c.units);
    });
  }
};

}  // namespace

void registerHorse(CodeClasses& code) {
  std::vector<std::string> horseNeeds{"rod"};
  for (const BoxDef& b : kBoxes) horseNeeds.push_back(std::string(b.name) + ".mchit1");
  code.add(
      "View5", [](const ClipClass& cls, Stage& stage) { return std::make_unique<Horse>(cls, stage); },
      std::move(horseNeeds));
  code.add("CloseUp5", [](const ClipClass& cls, Stage& stage) { return std::make_unique<HorseCloseUp>(cls, stage); },
           {"box", "box.rod"});
  const char* boxes[] = {"View5Eggbox", "View5Grapesbox", "View5Carrotbox"};
  const char* pictures[] = {"Box5Eggs", "Box5Grapes", "Box5Carrots"};
  for (size_t i = 0; i < kBoxes.size(); ++i) {
    const BoxDef& b = kBoxes[i];
    const CountedItem& c = *countedItem(b.item);
    std::vector<std::string> units = numberedChildren(c.slotName, kFirstFlag, c.units);
    std::vector<std::string> boxNeeds = units;
    boxNeeds.insert(boxNeeds.end(), {"mchit1", "btn"});
    code.add(
        boxes[i], [&b](const ClipClass& cls, Stage& stage) { return std::make_unique<FeedingBoxClip>(cls, stage, b); },
        std::move(boxNeeds));
    code.add(
        pictures[i],
        [&b](const ClipClass& cls, Stage& stage) { return std::make_unique<SmallBoxPicture>(cls, stage, b); },
        std::move(units));
  }
}

}  // namespace bg
