// The 48 drop rules, each driven by a real drag and release on the fixture world: the drop that fires it,
// and for each of its conditions a drop that misses because only that condition fails.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/driver/field_registry.h"
#include "tests/inventory/inventory_world.h"

namespace bg::test {
namespace {

constexpr double kGuardMs = 100;  // a handled release ignores further releases this long

// One row as the game's design lists it. `where`: "SCREEN mvK" or "panel S". `labels`: "PATH@LABEL" (at)
// or "PATH!LABEL" (not at), a PATH of "-" naming the close-up itself. `needs` and `sets`: "FIELD=VALUE" or
// "FIELD[K]=VALUE". `reaction`: "PATH>LABEL" plays on from it, "PATH=LABEL" stops there, "PATH+" shown,
// "count" one unit placed.
struct Row {
  int row, item;
  const char* where;
  const char* labels;
  const char* needs;
  const char* sets;
  const char* hit;
  const char* reaction;
};

const Row kRows[] = {
    {1, 1, "f1 mv9", "box1@a1", "TrowelHitArr[1]=false", "TrowelHitArr[1]=true", "box1.mchit1", "box1>a2"},
    {2, 26, "f5 mv36", "box1@a7", "TrowelHitArr[2]=false", "TrowelHitArr[2]=true", "box1.mchit1", "box1>a8"},
    {3, 2, "f3 mv26", "hammer1@a1", "HammerHitArr[1]=false", "HammerHitArr[1]=true", "hammer1.mchit1", "hammer1>a2"},
    {4, 2, "f3 mv26", "hammer2@a1", "HammerHitArr[2]=false", "HammerHitArr[2]=true", "hammer2.mchit1", "hammer2>a2"},
    {5, 2, "f3 mv26", "hammer3@a1", "HammerHitArr[3]=false", "HammerHitArr[3]=true", "hammer3.mchit1", "hammer3>a2"},
    {6, 2, "f3 mv26", "hammer4@a1", "HammerHitArr[4]=false", "HammerHitArr[4]=true", "hammer4.mchit1", "hammer4>a2"},
    {7, 2, "f2 mv17", "box1@a1", "HammerHitArr[5]=false", "HammerHitArr[5]=true", "box1.mchit1", "box1>a2"},
    {8, 3, "f2 mv17", "box1@a4", "AxeHitArr[1]=false", "AxeHitArr[1]=true", "box1.mchit1", "box1>a5"},
    {9, 21, "f5 mv36", "box1@a1", "AxeHitArr[2]=false", "AxeHitArr[2]=true", "box1.mchit1", "box1>a2"},
    {10, 4, "f3 mv24", "", "KeyHitArr[1]=false", "KeyHitArr[1]=true FrmArr[24]=true downPressed=false TopCount=0",
     "mchit1", "->a3"},
    {11, 42, "f5 mv37", "", "KeyHitArr[2]=false", "KeyHitArr[2]=true FrmArr[37]=true downPressed=false TopCount=0",
     "mchit1", "->a3"},
    {12, 9, "f2 mv14", "box1@a1", "kettle_hitted=false", "kettle_hitted=true", "box1.mchit1", "box1=a2"},
    {13, 13, "main mv1", "box1@a1", "BowlHitArr[1]=false", "BowlHitArr[1]=true", "box1.mchit1", "box1=a2"},
    {14, 14, "f1 mv8", "box1@a1", "BowlHitArr[2]=false", "BowlHitArr[2]=true", "box1.mchit1", "box1>a2"},
    {15, 12, "main mv1", "box1@a2", "BowlHitArr[1]=true sword_hitted=false", "sword_hitted=true", "box1.mchit1",
     "box1>a3"},
    {16, 16, "f5 mv34", "box1@a1", "driller1_hitted=false", "driller1_hitted=true", "box1.mchit1", "box1>a2"},
    {17, 17, "f5 mv34", "box1@a3", "driller1_hitted=true magnet_hitted=false", "magnet_hitted=true", "box1.mchit1",
     "box1>a4"},
    {18, 23, "f4 mv29", "box1@a1", "steelhammer_hitted=false", "steelhammer_hitted=true", "box1.mchit1", "box1>a2"},
    {19, 19, "f1 mv10", "box1@a1", "ricestraw_hitted=false", "ricestraw_hitted=true", "box1.mchit1", "box1>a2"},
    {20, 20, "f1 mv10", "box1@a3", "ricestraw_hitted=true MilkcanHitArr[1]=false", "MilkcanHitArr[1]=true",
     "box1.mchit1", "box1=a4"},
    {21, 25, "panel 5", "box1@a1", "MilkcanHitArr[2]=false", "MilkcanHitArr[2]=true", "box1.mchit1", "box1>a2"},
    {22, 6, "panel 5", "box1@a3", "cup_hitted=false", "cup_hitted=true", "box1.mchit1", "box1>a4"},
    {23, 24, "panel 5", "box1@a5", "thermometre_hitted=false", "thermometre_hitted=true", "box1.mchit1", "box1>a6"},
    {24, 27, "f2 mv18", "box1@a1", "ScissorsHitArr[1]=false", "ScissorsHitArr[1]=true", "box1.mchit1", "box1>a2"},
    {25, 27, "f2 mv19", "box1@a1", "ScissorsHitArr[2]=false", "ScissorsHitArr[2]=true", "box1.mchit1", "box1>a2"},
    {26, 28, "f1 mv12", "box1@a1", "Flowers_hitted=false", "FlowerHitArr[1]=true FlowerHitCount=1", "box1.mchit1",
     "box1.flower1#"},
    {27, 8, "f5 mv36", "box1@a3", "carrotseed_hitted=false", "carrotseed_hitted=true", "box1.mchit1", "box1>a4"},
    {28, 10, "f5 mv36", "box1@a5", "KettleHitArr[1]=false", "KettleHitArr[1]=true", "box1.mchit1", "box1>a6"},
    {29, 10, "f2 mv20", "box1@a5", "KettleHitArr[2]=false", "KettleHitArr[2]=true", "box1.mchit1", "box1>a6"},
    {30, 10, "f2 mv21", "box1@a5", "KettleHitArr[3]=false", "KettleHitArr[3]=true", "box1.mchit1", "box1>a6"},
    {31, 10, "f2 mv22", "box1@a5", "KettleHitArr[4]=false", "KettleHitArr[4]=true", "box1.mchit1", "box1>a6"},
    {32, 15, "main mv5", "box1.eggbox@a1 box1@a1 box1.grapesbox!a2 box1.carrotbox!a2", "Eggs_hitted=false",
     "EggHitArr[1]=true EggHitCount=1", "box1.eggbox.mchit1", "box1.eggbox.egg1#"},
    {33, 30, "main mv5", "box1.grapesbox@a1 box1@a1 box1.eggbox!a2 box1.carrotbox!a2", "Grapes_hitted=false",
     "GrapesHitArr[1]=true GrapesHitCount=1", "box1.grapesbox.mchit1", "box1.grapesbox.grapes1#"},
    {34, 31, "main mv5", "box1.carrotbox@a1 box1@a1 box1.eggbox!a2 box1.grapesbox!a2", "Carrots_hitted=false",
     "CarrotHitArr[1]=true CarrotHitCount=1", "box1.carrotbox.mchit1", "box1.carrotbox.carrot1#"},
    {35, 32, "f1 mv7", "box1@a1", "rod_hitted=false", "rod_hitted=true", "box1.mchit1", "box1>a2"},
    {36, 29, "f1 mv7", "box1@a3", "bone1_hitted=false", "bone1_hitted=true", "box1.mchit1", "box1>a4"},
    {37, 34, "f4 mv30", "box1@a2", "icon1_hitted=false", "icon1_hitted=true", "box1.mchit1", "box1>a3"},
    {38, 35, "f1 mv6", "box1@a1", "lock1_hitted=false", "lock1_hitted=true", "box1.mchit1", "box1>a2"},
    {39, 36, "f4 mv32", "box1@a2", "PieceHitArr[1]=false", "PieceHitArr[1]=true", "box1.mchit1", "box1.piece1+"},
    {40, 37, "f4 mv32", "box1@a2", "PieceHitArr[2]=false", "PieceHitArr[2]=true", "box1.mchit1", "box1.piece2+"},
    {41, 38, "panel 4", "box1@a1", "knife_hitted=false", "knife_hitted=true", "box1.mchit1", "box1>a2"},
    {42, 5, "panel 4", "box1@a3", "lens_hitted=false", "lens_hitted=true", "box1.mchit1", "box1>a4"},
    {43, 18, "f2 mv20", "box1@a1", "ForkHitArr[1]=false", "ForkHitArr[1]=true", "box1.mchit1", "box1>a2"},
    {44, 18, "f2 mv21", "box1@a1", "ForkHitArr[2]=false", "ForkHitArr[2]=true", "box1.mchit1", "box1>a2"},
    {45, 18, "f2 mv22", "box1@a1", "ForkHitArr[3]=false", "ForkHitArr[3]=true", "box1.mchit1", "box1>a2"},
    {46, 39, "f2 mv20", "box1@a3", "SeedboxHitArr[1]=false", "SeedboxHitArr[1]=true", "box1.mchit1", "box1>a4"},
    {47, 40, "f2 mv21", "box1@a3", "SeedboxHitArr[2]=false", "SeedboxHitArr[2]=true", "box1.mchit1", "box1>a4"},
    {48, 41, "f2 mv22", "box1@a3", "SeedboxHitArr[3]=false", "SeedboxHitArr[3]=true", "box1.mchit1", "box1>a4"},
};

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> v;
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

// A state-store value named "FIELD" or "FIELD[K]", read and written through the driver's field names.
struct StoreField {
  std::string name;
  int index = -1;
  nlohmann::json value;  // the value in the row

  explicit StoreField(const std::string& text) {
    size_t eq = text.find('='), br = text.find('[');
    name = text.substr(0, std::min(eq, br));
    if (br < eq) index = std::stoi(text.substr(br + 1));
    std::string v = text.substr(eq + 1);
    if (index >= 0) value = v;
    else if (v == "true" || v == "false") value = v == "true";
    else value = std::stoi(v);
  }
  nlohmann::json get(const FieldRegistry& reg) const {
    nlohmann::json all = reg.get(name);
    return index >= 0 ? all[size_t(index)] : all;
  }
  void set(FieldRegistry& reg, const nlohmann::json& v) const {
    nlohmann::json all = reg.get(name);
    if (index >= 0) all[size_t(index)] = v;
    else all = v;
    EXPECT_TRUE(reg.set(name, all)) << name;
  }
  // The opposite of the row's value: the other flag text, the other Boolean.
  nlohmann::json flipped() const {
    if (value.is_string()) return value == "true" ? "false" : "true";
    return !value.get<bool>();
  }
};

// A label test of a row: the clip below the base that must (or must not) be at a label.
struct LabelSpec {
  std::string path, label;
  bool at;
  explicit LabelSpec(const std::string& s) {
    size_t i = s.find_first_of("@!");
    path = s.substr(0, i);
    label = s.substr(i + 1);
    at = s[i] == '@';
  }
  // A label the clip may show instead, which breaks the test.
  std::string breaking() const {
    if (!at) return label;
    return label == "a1" ? "a2" : "a1";
  }
};

constexpr int kClosedCloseUp = 3;     // no rule names mv3
constexpr int kOpenButNotZoomed = 3;  // a close-up state past the zoomed one, its targets still there
constexpr Point kNowhere{650, 450};   // no target lies within reach of the carried picture here

// The ways a drop of a row can be set up: all conditions held, or exactly one broken.
enum class Break { None, Item, Screen, CloseUpName, CloseUpState, PanelOpen, PanelState, Label, Need, Overlap };

class RowDrop {
 public:
  RowDrop(InventoryWorld& w, const Row& r) : w_(w), r_(r) {
    MyVar::registerFields(store_);
    std::vector<std::string> where = words(r.where);
    panel_ = where[0] == "panel";
    if (panel_) {
      panelState_ = std::stoi(where[1]);
    } else {
      screen_ = where[0];
      closeUp_ = std::stoi(where[1].substr(2));
    }
    for (const auto& s : words(r.labels)) labels_.emplace_back(s);
    for (const auto& s : words(r.needs)) needs_.emplace_back(s);
    for (const auto& s : words(r.sets)) sets_.emplace_back(s);
  }

  const std::vector<LabelSpec>& labels() const { return labels_; }
  const std::vector<StoreField>& needs() const { return needs_; }
  bool panel() const { return panel_; }

  // Sets the world up for the row with one condition broken (`which` indexes labels or needs), then drops.
  void run(Break b, size_t which = 0) {
    reset();
    Clip* base = nullptr;
    if (panel_) {
      w_.enter("f2");
      w_.open(closeUp_ ? closeUp_ : kClosedCloseUp);
      base = &w_.panel();
      base->setPos(0, 0);
      base->gotoAndStop(b == Break::PanelState ? otherPanelState() : panelState_);
      MyVar::DragClip = true;
    } else {
      w_.enter(b == Break::Screen ? otherScreen() : screen_);
      Clip& mv = w_.open(closeUp_);
      base = &mv;
      if (b == Break::CloseUpName) {
        base = &w_.open(kClosedCloseUp);
        mv.gotoAndStop(2);  // the row's close-up stays open beneath the one opened last
      }
      if (b == Break::CloseUpState) base->gotoAndStop(kOpenButNotZoomed);
      if (b == Break::PanelOpen) MyVar::DragClip = true;
    }
    for (size_t i = 0; i < labels_.size(); ++i) {
      const LabelSpec& l = labels_[i];
      Clip* c = l.path == "-" ? base : base->find(l.path);
      ASSERT_TRUE(c) << l.path;
      if (b == Break::Label && i == which) c->gotoAndStop(l.breaking());
      else if (l.at) c->gotoAndStop(l.label);
    }
    for (size_t i = 0; i < needs_.size(); ++i)
      needs_[i].set(store_, b == Break::Need && i == which ? needs_[i].flipped() : needs_[i].value);
    int item = b == Break::Item ? otherItem() : r_.item;
    carryOne(item);
    w_.hold({item, kNeighbour});
    before_ = sets_.empty() ? nlohmann::json() : sets_[0].get(store_);
    base_ = base->ref();
    Clip* hit = base->find(r_.hit);
    ASSERT_TRUE(hit) << r_.hit;
    ASSERT_TRUE(w_.drop(item, b == Break::Overlap ? kNowhere : InventoryWorld::centre(*hit)));
  }

  // What a firing drop leaves: the row's writes, the item used up (or one unit placed), the reaction.
  void expectFired() {
    for (const auto& s : sets_) EXPECT_EQ(s.get(store_), s.value) << s.name;
    Clip* base = base_.get();
    ASSERT_TRUE(base);
    std::string re = r_.reaction;
    if (re.back() == '#') {
      Clip* slot = base->find(re.substr(0, re.size() - 1));
      ASSERT_TRUE(slot) << re;
      EXPECT_TRUE(slot->visible());
      EXPECT_EQ(w_.ads().inventory().array, (std::vector<int>{r_.item, kNeighbour}));  // a unit is left
    } else {
      EXPECT_EQ(w_.ads().inventory().array, (std::vector<int>{kNeighbour}));
      EXPECT_EQ(w_.icon(r_.item).x(), InventoryStrip::kUsedIconX);
      size_t op = re.find_first_of(">=+");
      std::string path = re.substr(0, op);
      Clip* c = path == "-" ? base : base->find(path);
      ASSERT_TRUE(c) << path;
      if (re[op] == '+') {
        EXPECT_TRUE(c->visible());
      } else {
        EXPECT_EQ(c->currentLabel(), re.substr(op + 1));
        EXPECT_EQ(c->isPlaying(), re[op] == '>');
      }
    }
    EXPECT_FALSE(w_.ads().inventory().coomonboo);
    EXPECT_EQ(w_.stage().dragging(), nullptr);
    EXPECT_TRUE(w_.stage().pointerVisible());
    EXPECT_TRUE(w_.ads().inventory().abcdefgh);
    w_.wait(kGuardMs);
    EXPECT_FALSE(w_.ads().inventory().abcdefgh);
  }

  // What a missing drop leaves: nothing written, the item flying back into its place.
  void expectMissed() {
    if (!sets_.empty()) {
      EXPECT_EQ(sets_[0].get(store_), before_) << sets_[0].name;
    }
    EXPECT_FALSE(w_.ads().inventory().coomonboo);
    EXPECT_EQ(w_.stage().dragging(), nullptr);
    EXPECT_FALSE(w_.ads().mouseChildren());  // the fly-back blocks input
    w_.settle();
    EXPECT_TRUE(w_.ads().mouseChildren());
    EXPECT_EQ(w_.ads().inventory().array.size(), 2u);
    EXPECT_EQ(w_.called().x(), InventoryStrip::kParkAfterDropX);
  }

 private:
  static constexpr int kNeighbour = 7;  // a second held item, examined, so it matches no rule

  void reset() {
    w_.settle();
    MyVar::reset_fun();
    Ads& a = w_.ads();
    a.inventory().array.clear();
    a.EnabledFunc();
    w_.panel().setPos(InventoryStrip::kPanelClosedX, 0);
    w_.panel().gotoAndStop(1);
  }
  // A counted item carries its unit from a count of two, so one unit stays behind.
  void carryOne(int item) {
    const char* counts[] = {"EggCount", "FlowerCount", "GrapesCount", "CarrotCount"};
    const int ids[] = {15, 28, 30, 31};
    for (int i = 0; i < 4; ++i)
      if (ids[i] == item) store_.set(counts[i], 2);
  }
  std::string otherScreen() const { return screen_ == "f5" ? "f4" : "f5"; }
  int otherPanelState() const { return panelState_ == 5 ? 4 : 5; }
  // An item with no rule anywhere near this one's.
  int otherItem() const { return r_.item == 34 ? 1 : 34; }

  InventoryWorld& w_;
  const Row& r_;
  FieldRegistry store_;
  bool panel_ = false;
  int panelState_ = 0, closeUp_ = 0;
  std::string screen_;
  std::vector<LabelSpec> labels_;
  std::vector<StoreField> needs_, sets_;
  nlohmann::json before_;
  ClipRef base_;
};

TEST(DropRules, EachRowFiresAndMissesWhenAnyOneOfItsConditionsFails) {
  InventoryWorld w;
  ASSERT_EQ(w.status(), 0) << w.output();
  for (const Row& r : kRows) {
    SCOPED_TRACE("row " + std::to_string(r.row));
    RowDrop d(w, r);
    d.run(Break::None);
    d.expectFired();

    struct Variant {
      Break b;
      size_t which;
      std::string name;
    };
    std::vector<Variant> misses = {{Break::Item, 0, "another item"}, {Break::Overlap, 0, "dropped elsewhere"}};
    if (d.panel()) {
      misses.push_back({Break::PanelState, 0, "panel shows another item"});
    } else {
      misses.push_back({Break::Screen, 0, "another screen"});
      misses.push_back({Break::CloseUpName, 0, "another close-up opened last"});
      misses.push_back({Break::CloseUpState, 0, "close-up not in its zoomed state"});
      misses.push_back({Break::PanelOpen, 0, "examine panel open"});
    }
    for (size_t i = 0; i < d.labels().size(); ++i) misses.push_back({Break::Label, i, "label " + std::to_string(i)});
    for (size_t i = 0; i < d.needs().size(); ++i) misses.push_back({Break::Need, i, d.needs()[i].name});
    for (const auto& m : misses) {
      SCOPED_TRACE(m.name);
      d.run(m.b, m.which);
      d.expectMissed();
    }
  }
}

}  // namespace
}  // namespace bg::test
