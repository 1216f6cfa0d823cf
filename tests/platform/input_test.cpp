// Pointer routing: opaque-pixel targets, bubbling, clicks, input switches, listener identity, cursor, drag, and
// the touch slop around small targets.
#include <gtest/gtest.h>

#include "tests/platform/runtime_fixture.h"

namespace bg::test {
namespace {

// Probe points in the fixture tree.
const Point kOnInner{125, 125};     // inside box.inner (box at 100,100; inner at +20,+20, 10x10)
const Point kOnBox{105, 105};       // box's square, away from inner
const Point kInRingHole{530, 330};  // centre of the ring: inside its rectangle, no opaque pixel
const Point kOnRing{503, 303};      // the ring's frame
const Point kOnNothing{700, 50};

struct Recorder {
  std::vector<std::string> seen;
  void listen(Clip& c, PointerKind k, const std::string& tag) {
    c.on(k, "rec", [this, tag](const PointerEvent& e) {
      seen.push_back(tag + "<" + (e.target ? e.target->name() : std::string("-")) + ">");
    });
  }
  void listen(Stage& s, PointerKind k, const std::string& tag) {
    s.on(k, "rec", [this, tag](const PointerEvent& e) {
      seen.push_back(tag + "<" + (e.target ? e.target->name() : std::string("-")) + ">");
    });
  }
};

TEST(Input, TheTargetIsTheTopmostOpaqueClipAndTheEventBubblesToTheView) {
  RuntimeFixture f;
  Recorder r;
  r.listen(f.at("box.inner"), PointerKind::Press, "inner");
  r.listen(f.at("box"), PointerKind::Press, "box");
  r.listen(*f.stage->root(), PointerKind::Press, "root");
  r.listen(*f.stage, PointerKind::Press, "view");
  f.stage->pointerDown(kOnInner);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"inner<inner>", "box<inner>", "root<inner>", "view<inner>"}));
}

TEST(Input, HitsNeedOpaquePixelsNotJustTheRectangle) {
  RuntimeFixture f;
  struct Case {
    Point p;
    const char* target;
  } cases[] = {{kOnInner, "inner"}, {kOnBox, "box"}, {kOnRing, "ring"}, {kInRingHole, ""}, {kOnNothing, ""}};
  for (auto c : cases) {
    Clip* hit = f.stage->hitTest(c.p);
    EXPECT_EQ(hit ? hit->name() : "", c.target) << c.p.x << "," << c.p.y;
  }
}

TEST(Input, AClickIsPressAndReleaseOnTheSameClip) {
  RuntimeFixture f;
  Recorder r;
  r.listen(f.at("box"), PointerKind::Click, "box");
  r.listen(f.at("ring"), PointerKind::Click, "ring");
  r.listen(f.at("box"), PointerKind::Release, "box-up");
  f.stage->pointerDown(kOnBox);
  f.stage->pointerUp(kOnRing);  // the pressed clip gets the release, nobody a click
  EXPECT_EQ(r.seen, (std::vector<std::string>{"box-up<box>"}));
  r.seen.clear();
  f.stage->pointerDown(kOnBox);
  f.stage->pointerUp(kOnInner);  // still inside box: the click bubbles from the press target
  EXPECT_EQ(r.seen, (std::vector<std::string>{"box-up<box>", "box<box>"}));
}

TEST(Input, InputOffOnAParentStopsItsChildren) {
  RuntimeFixture f;
  Recorder r;
  r.listen(f.at("box.inner"), PointerKind::Press, "inner");
  r.listen(f.at("box"), PointerKind::Press, "box");
  f.at("box").setInput(false);
  f.stage->pointerDown(kOnInner);
  EXPECT_TRUE(r.seen.empty());
  // Children off, the clip itself on: hits on its children make it the target.
  f.at("box").setMouseEnabled(true);
  f.stage->pointerDown(kOnInner);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"box<box>"}));
}

TEST(Input, WithTheRootsInputOffNothingReceivesPointerEvents) {
  RuntimeFixture f;
  Recorder r;
  r.listen(f.at("box"), PointerKind::Press, "box");
  r.listen(*f.stage, PointerKind::Press, "view");
  r.listen(*f.stage, PointerKind::Move, "view-move");
  f.stage->root()->setInput(false);
  f.stage->pointerDown(kOnBox);
  f.stage->pointerMove(kOnNothing);
  EXPECT_TRUE(r.seen.empty());
  f.stage->root()->setInput(true);
  f.stage->pointerDown(kOnBox);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"box<box>", "view<box>"}));
}

TEST(Input, ListenersAreKeyedAHandlerCanRemoveItselfAndAttachingTwiceChangesNothing) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  int calls = 0, other = 0;
  auto once = [&](const PointerEvent&) {
    ++calls;
    box.off(PointerKind::Press, "once");
  };
  box.on(PointerKind::Press, "once", once);
  box.on(PointerKind::Press, "once", once);
  box.on(PointerKind::Press, "other", [&](const PointerEvent&) { ++other; });
  f.stage->pointerDown(kOnBox);
  f.stage->pointerDown(kOnBox);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(other, 2);
}

// A listener removed by an earlier one of the same dispatch does not run, on a clip, on a parent it bubbles
// to and on the whole view; one attached anew under the removed key waits for the next dispatch.
TEST(Input, AListenerRemovedByAnEarlierOneOfTheSameDispatchDoesNotRun) {
  RuntimeFixture f;
  Clip& box = f.at("box");
  Clip& view = *f.stage->root();
  std::vector<std::string> ran;
  auto note = [&ran](const char* name) { return [&ran, name](const PointerEvent&) { ran.push_back(name); }; };
  box.on(PointerKind::Press, "first", [&](const PointerEvent&) {
    ran.push_back("first");
    box.off(PointerKind::Press, "second");
    view.off(PointerKind::Press, "parent");
    f.stage->off(PointerKind::Press, "stage");
    box.on(PointerKind::Press, "third", note("third"));
  });
  box.on(PointerKind::Press, "second", note("second"));
  view.on(PointerKind::Press, "parent", note("parent"));
  f.stage->on(PointerKind::Press, "stage", note("stage"));
  f.stage->pointerDown(kOnBox);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  ran.clear();
  f.stage->pointerDown(kOnBox);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
}

TEST(Input, AHandlerThatRemovesTheClipUnderThePointerIsSafe) {
  RuntimeFixture f;
  f.at("box").on(PointerKind::Press, "leave", [&](const PointerEvent&) { f.stage->root()->gotoAndStop(3); });
  bool clicked = false;
  f.at("box").on(PointerKind::Click, "c", [&](const PointerEvent&) { clicked = true; });
  f.stage->pointerDown(kOnBox);
  f.stage->pointerUp(kOnBox);
  EXPECT_FALSE(clicked);
  EXPECT_FALSE(f.stage->root()->child("box"));
}

TEST(Input, AClickableClipShowsTheHandCursorAndTheSystemPointerCanBeHidden) {
  RuntimeFixture f;
  int changes = 0;
  f.stage->setCursorObserver([&] { ++changes; });
  f.at("box").setButtonMode(true);
  f.stage->pointerMove(kOnInner);  // over a child of the clickable clip
  EXPECT_TRUE(f.stage->handCursor());
  f.stage->pointerMove(kOnNothing);
  EXPECT_FALSE(f.stage->handCursor());
  f.stage->setPointerVisible(false);
  EXPECT_FALSE(f.stage->pointerVisible());
  EXPECT_EQ(changes, 3);
}

TEST(Input, ADraggedClipFollowsThePointerWithItsOriginOnIt) {
  RuntimeFixture f;
  Clip& inner = f.at("box.inner");  // parent box at 100,100
  f.stage->startDrag(inner);
  f.stage->pointerMove({400, 250});
  EXPECT_DOUBLE_EQ(inner.x(), 300);
  EXPECT_DOUBLE_EQ(inner.y(), 150);
  f.stage->stopDrag();
  f.stage->pointerMove({10, 10});
  EXPECT_DOUBLE_EQ(inner.x(), 300);
}

// Two 10x10 dots listening for presses, 20 apart, added to the fixture's root; a finger's minimum target of 44
// design pixels grows each into a 44x44 box about its centre:
//   a at 600,400 (centre 605,405; slop x 583..627)   b at 630,400 (centre 635,405; slop x 613..657)
struct SlopFixture : RuntimeFixture {
  static constexpr TouchMinimum kFinger{44, 44};
  Recorder r;
  Clip* a = dot("a", 600);
  Clip* b = dot("b", 630);
  SlopFixture() { stage->setTouchMinimum(kFinger); }
  Clip* dot(const char* name, double x) {
    Clip* c = stage->root()->addChild(stage->build("Dot", name));
    c->setPos(x, 400);
    r.listen(*c, PointerKind::Press, name);
    return c;
  }
  // The target a press at `p` reached ("" for none).
  std::string pressed(Point p, PointerSource from) {
    r.seen.clear();
    stage->pointerDown(p, from);
    stage->pointerUp(p, from);
    return r.seen.empty() ? "" : r.seen.front();
  }
};

TEST(TouchSlop, ATouchNearSmallTargetsGoesToTheNearestWithinItsSlopAndAMouseHitsExactly) {
  SlopFixture f;
  struct Case {
    Point p;
    const char* touch;
    const char* mouse;
  } cases[] = {
      {{605, 405}, "a<a>", "a<a>"},                            // on a: exact for both
      {{618, 405}, "a<a>", ""},                                // between, 8 from a and 12 from b
      {{622, 405}, "b<b>", ""},                                // between, 12 from a and 8 from b
      {{620, 405}, "b<b>", ""},                                // as near to both: the topmost (b, added last)
      {{583, 405}, "a<a>", ""},                                // on the left edge of a's slop
      {{582.5, 405}, "", ""},                                  // just outside it
      {{605, 427}, "a<a>", ""},                                // on the bottom edge
      {{605, 427.5}, "", ""},       {{657, 383}, "b<b>", ""},  // b's far corner
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.pressed(c.p, PointerSource::Touch), c.touch) << "touch at " << c.p.x << "," << c.p.y;
    EXPECT_EQ(f.pressed(c.p, PointerSource::Mouse), c.mouse) << "mouse at " << c.p.x << "," << c.p.y;
  }
  // A tap in the slop is a click too: press and release reach the same clip.
  bool clicked = false;
  f.a->on(PointerKind::Click, "click", [&](const PointerEvent&) { clicked = true; });
  f.pressed({590, 390}, PointerSource::Touch);
  EXPECT_TRUE(clicked);
  // Turned off, a touch hits exactly.
  f.stage->setTouchMinimum({});
  EXPECT_EQ(f.pressed({618, 405}, PointerSource::Touch), "");
}

TEST(TouchSlop, ExactHitsCoverAndSwitchedOffInputKeepTheSlopOut) {
  struct Case {
    const char* what;
    std::function<void(SlopFixture&)> setUp;
    Point p;
    const char* reached;
  } cases[] = {
      // box is a 50x50 square at 100,100 listening for presses; a sits 2 pixels to its right.
      {"an exact hit on a reactive clip wins over a nearer small one's slop",
       [](SlopFixture& f) {
         f.r.listen(f.at("box"), PointerKind::Press, "box");
         f.a->setPos(152, 120);
       },
       {149, 125},
       "box<box>"},
      // The ring's frame (500..510 on x, not reactive) drawn above a dot at 480,320 whose slop reaches 507.
      {"content drawn above a small target hides its slop",
       [](SlopFixture& f) {
         f.a->setPos(480, 320);
         f.stage->root()->setChildIndex(f.a, 0);
       },
       {503, 325},
       ""},
      {"content drawn below it does not", [](SlopFixture& f) { f.a->setPos(480, 320); }, {503, 325}, "a<a>"},
      {"a target whose input is off", [](SlopFixture& f) { f.a->setInput(false); }, {590, 405}, ""},
      {"a hidden target", [](SlopFixture& f) { f.a->setVisible(false); }, {590, 405}, ""},
      {"a target whose parent's input for children is off",
       [](SlopFixture& f) { f.stage->root()->setMouseChildren(false); },
       {590, 405},
       ""},
      {"a clickable clip with no listener of its own is a target",
       [](SlopFixture& f) {
         f.a->listeners().clear();
         f.a->setButtonMode(true);
         f.r.listen(*f.stage->root(), PointerKind::Press, "root");
       },
       {590, 405},
       "root<a>"},
  };
  for (const Case& c : cases) {
    SlopFixture f;
    c.setUp(f);
    EXPECT_EQ(f.pressed(c.p, PointerSource::Touch), c.reached) << c.what;
  }
}

}  // namespace
}  // namespace bg::test
