// The book and size boards on the real game: the swap rules as one table over both boards (a row's last
// tile is no neighbour of the next row's first), the paired 0.4 s movement with input off, each board solved
// only with its clue (a layout matched before the clue needs one more swap) 300 ms before its opening, the
// rewards and scene pictures, and the lid and back button laying the board out afresh. The layouts below are
// the boards as the player sees them, written apart from the game's board tables.
#include "puzzles/swap_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

constexpr double kStateMs = 1000.0 / 30;
constexpr double kMoveMs = 400;          // each tile of a swap glides this long
constexpr double kSuccessDelayMs = 300;  // from the solving swap to the opening animation

struct BoardPlace {
  const char* screen;
  const char* closeUp;  // path of the close-up in its scene
  int closeUpNumber;
  std::vector<int> start;  // each tile's state as the lid opens, tile 1 first, row by row
};

// The size board, 4 x 6, with its blocks (state 1) at `blocks` and blanks (state 2) elsewhere.
std::vector<int> sizeLayout(std::initializer_list<int> blocks) {
  std::vector<int> layout(24, 2);
  for (int k : blocks) layout[size_t(k - 1)] = 1;
  return layout;
}

// The book board, 4 x 3: pieces 1 to 5, blank 6. The size board: a block at each column's foot.
const BoardPlace kBook{"f2", "Clip3.mv15", 15, {3, 6, 6, 6, 6, 6, 2, 4, 5, 6, 1, 6}};
const BoardPlace kSize{"f4", "Clip5.mv33", 33, sizeLayout({21, 22, 23, 24})};
// The book board solved, and swaps that solve it.
const std::vector<int> kBookSolved = {6, 2, 1, 6, 6, 3, 6, 6, 6, 4, 5, 6};
const std::vector<std::pair<int, int>> kBookSolution = {{1, 2},   {7, 3},  {8, 7}, {7, 6}, {9, 10}, {11, 7},
                                                        {10, 11}, {6, 10}, {2, 6}, {3, 2}, {7, 3}};

bool inputOn(Ads& a) { return a.mouseChildren(); }

// A new game standing in front of the board with its lid open.
SwapBoard& openBoard(GameHarness& g, const BoardPlace& p) {
  EXPECT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  g.ads().gotoScreen(p.screen);
  EXPECT_TRUE(g.tap(p.closeUp));
  std::string view = std::string(p.closeUp) + ".box1";
  EXPECT_TRUE(g.tap(view + ".door1"));
  auto* b = dynamic_cast<SwapBoard*>(g.host().stage().find(view));
  EXPECT_TRUE(b);
  EXPECT_EQ(b->currentLabel(), "a2");
  return *b;
}

void click(GameHarness& g, SwapBoard& b, int k) {
  Clip* t = b.tile(k);
  ASSERT_TRUE(t) << "m" << k;
  Point p = t->bounds().center();
  Stage& st = g.host().stage();
  st.pointerMove(p);
  st.pointerDown(p);
  st.pointerUp(p);
  st.collect();
}

// One swap: two clicks and the movement's time.
void swap(GameHarness& g, SwapBoard& b, int first, int second) {
  click(g, b, first);
  click(g, b, second);
  g.wait(kMoveMs);
}

std::vector<int> states(const SwapBoard& b) {
  std::vector<int> s;
  for (int k = 1; k <= b.tileCount(); ++k) s.push_back(b.tile(k)->currentFrame());
  return s;
}

bool atHome(const SwapBoard& b, int k, const std::vector<Point>& home) {
  return b.tile(k)->x() == home[size_t(k)].x && b.tile(k)->y() == home[size_t(k)].y;
}

std::vector<Point> homes(const SwapBoard& b) {
  std::vector<Point> h(1);
  for (int k = 1; k <= b.tileCount(); ++k) h.push_back({b.tile(k)->x(), b.tile(k)->y()});
  return h;
}

TEST(SwapBoard, TwoClicksSwapAPieceWithANeighbouringBlankAndAnythingElseOnlyClearsTheSelection) {
  struct Case {
    const char* name;
    const BoardPlace* board;
    int first, second;
    bool swaps;
    std::vector<std::pair<int, int>> before = {};  // swaps made first
  };
  // Book start:  3 . . .  /  . . 2 4  /  5 . 1 .   (6 is blank). Size start: blocks on the bottom row.
  const Case cases[] = {
      {"book: piece then the blank to its right", &kBook, 1, 2, true},
      {"book: blank then the piece above it", &kBook, 3, 7, true},
      {"book: piece then the blank below it", &kBook, 1, 5, true},
      {"book: the same tile twice", &kBook, 1, 1, false},
      {"book: two pictures side by side", &kBook, 7, 8, false},
      {"book: two blanks side by side", &kBook, 2, 3, false},
      {"book: a blank that is not a neighbour", &kBook, 1, 3, false},
      {"book: a diagonal blank", &kBook, 1, 6, false},
      // With piece 4 moved down, the blank ending row 2 sits just before piece 5, which starts row 3.
      {"book: the blank ending a row and the piece starting the next", &kBook, 8, 9, false, {{8, 12}}},
      {"book: the piece starting a row and the blank ending the one above", &kBook, 9, 8, false, {{8, 12}}},
      {"book: the blank ending a row and the piece below it", &kBook, 8, 12, true, {{8, 12}}},
      {"size: block then the blank above", &kSize, 21, 17, true},
      {"size: blank then the block below", &kSize, 18, 22, true},
      {"size: a blank beside a block stays out of its column", &kSize, 21, 17 + 1, false},
      {"size: a blank two rows up", &kSize, 21, 13, false},
      {"size: two blocks side by side", &kSize, 21, 22, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness g;
    SwapBoard& b = openBoard(g, *c.board);
    Ads& a = g.ads();
    const std::vector<Point> home = homes(b);
    std::vector<int> want = c.board->start;
    ASSERT_EQ(states(b), want);
    for (auto [x, y] : c.before) {
      swap(g, b, x, y);
      std::swap(want[size_t(x - 1)], want[size_t(y - 1)]);
    }
    ASSERT_EQ(states(b), want);
    if (c.swaps) std::swap(want[size_t(c.first - 1)], want[size_t(c.second - 1)]);

    click(g, b, c.first);
    EXPECT_EQ(b.selectCount, 1);
    EXPECT_EQ(b.temp.get(), b.tile(c.first));
    EXPECT_TRUE(b.tile(c.first)->glow().has_value());
    if (b.tile(c.second)) click(g, b, c.second);
    EXPECT_EQ(inputOn(a), !c.swaps) << "input is off only while tiles move";
    g.wait(kMoveMs);

    EXPECT_EQ(states(b), want);
    EXPECT_FALSE(b.temp || b.secondclip);
    EXPECT_EQ(b.selectCount, 0);
    EXPECT_EQ(b.correctCount, 0);
    EXPECT_TRUE(inputOn(a));
    for (int k = 1; k <= b.tileCount(); ++k) {
      EXPECT_FALSE(b.tile(k)->glow().has_value()) << "m" << k;
      EXPECT_TRUE(atHome(b, k, home)) << "m" << k;
    }
    EXPECT_FALSE(*b.def().done);
  }
}

TEST(SwapBoard, BothTilesGlideToEachOthersPlaceForPointFourSecondsWithInputOff) {
  GameHarness g;
  SwapBoard& b = openBoard(g, kBook);
  Ads& a = g.ads();
  const std::vector<Point> home = homes(b);
  click(g, b, 1);
  click(g, b, 2);
  EXPECT_EQ(b.tile(1)->glow()->color, 0xFF0000u);
  EXPECT_FALSE(inputOn(a));
  g.wait(kMoveMs / 2);
  const double mid = (home[1].x + home[2].x) / 2;
  EXPECT_GT(b.tile(1)->x(), home[1].x);
  EXPECT_LT(b.tile(2)->x(), home[2].x);
  EXPECT_NEAR(b.tile(1)->x() + b.tile(2)->x(), 2 * mid, 0.01) << "the two move together";
  EXPECT_EQ(b.tile(1)->currentFrame(), 3) << "states change only when both arrive";
  g.wait(kMoveMs / 2 - 1);
  EXPECT_FALSE(inputOn(a));
  g.wait(1);
  EXPECT_TRUE(inputOn(a));
  EXPECT_TRUE(atHome(b, 1, home) && atHome(b, 2, home));
  EXPECT_EQ(b.tile(1)->currentFrame(), 6);
  EXPECT_EQ(b.tile(2)->currentFrame(), 3);
}

// A board, its solution as swaps, and what its success does.
struct Solve {
  const char* name;
  const BoardPlace* board;
  std::vector<std::pair<int, int>> moves;
  std::vector<int> target;  // the solved layout
  int reward;
  int rewardRetires;  // FrmArr element set by the take
  int solveRetires;   // FrmArr element set by the success, 0 for none
  bool removesBook;
  const char* restLabel;  // where the view rests once the reward is taken
};

std::vector<std::pair<int, int>> sizeSolution() {
  // Each column's block goes up from row 6 to its target row: rows 4, 3, 5, 2.
  const int targetRow[] = {4, 3, 5, 2};
  std::vector<std::pair<int, int>> m;
  for (int c = 1; c <= 4; ++c)
    for (int row = 6; row > targetRow[c - 1]; --row) m.emplace_back((row - 1) * 4 + c, (row - 2) * 4 + c);
  return m;
}

TEST(SwapBoard, EachBoardOpensOnlyWithItsClueAndAMatchedLayoutWaitsForTheNextSwap) {
  const Solve cases[] = {
      {"book", &kBook, kBookSolution, kBookSolved, item::kCarrotSeed, 15, 0, true, "a5"},
      {"size", &kSize, sizeSolution(), sizeLayout({8, 10, 13, 19}), item::kScissors, 33, 26, false, "a4"},
  };
  for (const Solve& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness g;
    SwapBoard& b = openBoard(g, *c.board);
    Ads& a = g.ads();
    a.inventory().array = {item::kBook};
    a.inventory().layOutStrip();
    for (auto [x, y] : c.moves) swap(g, b, x, y);
    EXPECT_EQ(states(b), c.target);
    EXPECT_FALSE(*b.def().done) << "the target layout without the clue does nothing";
    g.wait(1000);
    EXPECT_EQ(b.currentLabel(), "a2");

    *b.def().clue = true;  // found now; the board only learns of it at its next test
    EXPECT_FALSE(*b.def().done);
    auto [x, y] = c.moves.back();
    swap(g, b, y, x);  // out of place ...
    EXPECT_FALSE(*b.def().done);
    click(g, b, x);  // ... and back
    click(g, b, y);
    g.wait(kMoveMs);
    EXPECT_TRUE(*b.def().done);
    EXPECT_FALSE(inputOn(a));
    EXPECT_TRUE(g.shown("Down_btn"));
    EXPECT_FALSE(b.child("Down_btn1")->visible());
    EXPECT_EQ(std::ranges::count(a.inventory().array, item::kBook), c.removesBook ? 0 : 1);
    if (c.solveRetires) {
      EXPECT_TRUE(isFlagSet(MyVar::FrmArr, c.solveRetires));
    }
    for (int k = 1; k <= b.tileCount(); ++k) EXPECT_FALSE(b.tile(k)->buttonMode()) << "m" << k;

    g.wait(kSuccessDelayMs - 1);
    EXPECT_EQ(b.currentLabel(), "a2");
    g.wait(1);
    EXPECT_EQ(b.currentLabel(), "a3");
    g.wait((b.def().enableAt - b.clipClass().stateOf("a3") + 0.5) * kStateMs);
    EXPECT_TRUE(inputOn(a));
    g.wait(2 * kStateMs);
    EXPECT_EQ(b.currentLabel(), "a4");
    const std::string reward = b.def().reward.child;
    ASSERT_TRUE(g.tap(std::string(c.board->closeUp) + ".box1." + reward));
    g.wait(1200);
    EXPECT_EQ(std::ranges::count(a.inventory().array, c.reward), 1);
    EXPECT_TRUE(isFlagSet(MyVar::FrmArr, c.rewardRetires));
    EXPECT_EQ(b.currentLabel(), c.restLabel);

    // The scene picture: the chest open and empty; a new visit goes straight to the resting state.
    ASSERT_TRUE(g.tap("Down_btn"));
    Clip* mv = g.host().stage().find(c.board->closeUp);
    EXPECT_EQ(mv->child("box")->currentFrame(), 2);
    Clip* inScene = mv->child("box")->child(reward);
    ASSERT_TRUE(inScene);
    EXPECT_FALSE(inScene->visible()) << "the reward is gone from the scene picture";
    mv->gotoAndStop(2);
    EXPECT_EQ(mv->child("box1")->currentLabel(), c.restLabel);
  }
}

TEST(SwapBoard, TheBackButtonClosesTheLidAndTheNextOpeningLaysTheBoardOutAfresh) {
  for (const BoardPlace* p : {&kBook, &kSize}) {
    SCOPED_TRACE(p->closeUp);
    GameHarness g;
    SwapBoard& b = openBoard(g, *p);
    EXPECT_FALSE(g.shown("Down_btn")) << "the board's own back button is the way out";
    const int piece = p == &kBook ? 1 : 21, blank = p == &kBook ? 2 : 17;
    swap(g, b, piece, blank);
    click(g, b, blank);  // a selection left behind
    ASSERT_TRUE(g.tap(std::string(p->closeUp) + ".box1.Down_btn1"));
    EXPECT_EQ(b.currentLabel(), "a1");
    EXPECT_TRUE(g.shown("Down_btn"));
    ASSERT_TRUE(g.tap(std::string(p->closeUp) + ".box1.door1"));
    EXPECT_EQ(b.currentLabel(), "a2");
    EXPECT_FALSE(g.shown("Down_btn"));
    EXPECT_EQ(states(b), p->start);
    EXPECT_FALSE(b.temp || b.secondclip);
    EXPECT_EQ(b.selectCount, 0);
    // The first click on the new layout starts a new pair, and a swap works as before.
    swap(g, b, piece, blank);
    EXPECT_EQ(b.tile(blank)->currentFrame(), p->start[size_t(piece - 1)]);
  }
}

}  // namespace
}  // namespace bg::test
