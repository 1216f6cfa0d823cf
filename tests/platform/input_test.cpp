// Pointer routing: opaque-pixel targets, bubbling, clicks, input switches, listener identity, cursor, drag.
#include <gtest/gtest.h>

#include "tests/platform/runtime_fixture.h"

namespace bg::test {
namespace {

// Probe points in the fixture tree.
const Point kOnInner{125, 125};      // inside box.inner (box at 100,100; inner at +20,+20, 10x10)
const Point kOnBox{105, 105};        // box's square, away from inner
const Point kInRingHole{530, 330};   // centre of the ring: inside its rectangle, no opaque pixel
const Point kOnRing{503, 303};       // the ring's frame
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

}  // namespace
}  // namespace bg::test
