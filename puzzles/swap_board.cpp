/*
 * Runs two picture boards from one table: a piece moves when it and a neighbouring blank are
 * clicked, in either order. Tiles keep their cells: swapPair glides the two clips across each
 * other, then endFun exchanges their pictures and has both put back home, so checkFun can test a
 * cell by its tile number. The chosen pair lives in temp and secondclip until clearPair. Input is
 * blocked during a glide, and again from solved() until the enableAt state. boardState has to
 * build the tables before FunStart reads them.
 */
#include "puzzles/swap_board.h"

#include <algorithm>
#include <string>

#include "platform/clip/assets.h"
#include "platform/clip/stage.h"
#include "state/game_data.h"
#include "state/game_root.h"
#include "state/my_var.h"

namespace bg {

namespace {

using V = MyVar;

constexpr int kBookBlank = 6, kSizeBlank = 2, kSizeBlock = 1;

// The start lists go row by row, with tile k at index k - 1. testTiles and testStates run in
// parallel: on the size board tiles 13, 10, 19 and 8 must show the block. With sideNeighbours
// false a block cannot leave its column, and those four cells lie in columns 1, 2, 3 and 4, one
// for each block.
const std::array<SwapBoardDef, 2> kBoards{{
    {
        .assetClass = "View15",  // Symbol34_315, the book board in mv15 ("f2")
        .columns = 4,
        .rows = 3,
        .blank = kBookBlank,
        .sideNeighbours = true,
        .start = {3, 6, 6, 6,  //
                  6, 6, 2, 4,  //
                  5, 6, 1, 6},
        .testCount = 12,
        .testTiles = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        .testStates = {6, 2, 1, 6,  //
                       6, 3, 6, 6,  //
                       6, 4, 5, 6},
        .glowColor = 0xFF0000,
        .clue = &V::BookClue,
        .done = &V::BookDone,
        .retire = 0,
        .removesBook = true,
        .enableAt = 18,
        .reward = {.child = "carrotseed",
                   .item = item::kCarrotSeed,
                   .taken = StoreEntry::num(V::carrotseedNum),
                   .also = StoreEntry::flag(V::FrmArr, 15),
                   .stopAt = "a5"},
    },
    {
        .assetClass = "View33",  // Symbol65_388, the size board in mv33 ("f4")
        .columns = 4,
        .rows = 6,
        .blank = kSizeBlank,
        .sideNeighbours = false,
        .start = {2,          2,          2,          2,         2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  //
                  kSizeBlock, kSizeBlock, kSizeBlock, kSizeBlock},
        // One block a column: four target cells matched mean the board is solved.
        .testCount = 4,
        .testTiles = {13, 10, 19, 8},
        .testStates = {kSizeBlock, kSizeBlock, kSizeBlock, kSizeBlock},
        .glowColor = 0x99FF00,
        .clue = &V::SizeClue,
        .done = &V::SizeDone,
        .retire = 26,  // mv26, where the size clue is found
        .removesBook = false,
        .enableAt = 9,
        .reward = {.child = "scissors",
                   .item = item::kScissors,
                   .taken = StoreEntry::num(V::scissorsNum),
                   .also = StoreEntry::flag(V::FrmArr, 33)},
    },
}};

constexpr int kMediumQuality = 2;
const std::string kTileClick = "fun1";
const std::string kLidClick = "door1fun";
const std::string kBackPress = "Down_btn1Fun";

}  // namespace

SwapBoard::SwapBoard(const ClipClass& cls, Stage& stage, const SwapBoardDef& def) : Clip(cls, stage), def_(&def) {
  addFrameScript("a1", [this] {
    stop();
    if (*def_->done) {
      gotoAndStop("a4");
      return;
    }
    door1Fun();
  });
  addFrameScript("a2", [this] { boardState(); });
  addFrameScript("a3", [this] {
    if (GameRoot* r = gameRoot(*this)) r->DisabledFunc();
  });
  addFrameScript(def.enableAt, [this] {
    if (GameRoot* r = gameRoot(*this)) r->EnabledFunc();
  });
  addFrameScript("a4", [this] {
    stop();
    const PickupDef& p = def_->reward;
    if (p.taken.isSet() && p.stopAt) {
      gotoAndStop(p.stopAt);
      return;
    }
    offerPickup(*this, p);
  });
  if (cls.stateOf("a5")) addFrameScript("a5", [this] { stop(); });
}

void SwapBoard::door1Fun() {
  Clip* lid = child("door1");
  if (!lid) return;
  lid->setButtonMode(true);
  lid->on(PointerKind::Click, kLidClick, [this](const PointerEvent&) { door1fun(); });
}

void SwapBoard::door1fun() {
  if (Clip* lid = child("door1")) {
    lid->off(PointerKind::Click, kLidClick);
    lid->setButtonMode(false);
  }
  gotoAndStop("a2");
}

void SwapBoard::boardState() {
  stop();
  buildTables();
  selectCount = 0;
  correctCount = 0;
  // A pair left from before the back button names tiles of the last layout; the new layout starts clean.
  temp = {};
  secondclip = {};
  glow = Glow{.color = def_->glowColor, .alpha = 1, .blurX = 15, .blurY = 15, .quality = kMediumQuality};
  if (*def_->done) {
    gotoAndStop("a4");
    return;
  }
  FunStart();
  rootDownButton(false);
  if (Clip* back = child("Down_btn1")) {
    back->setButtonMode(true);
    back->on(PointerKind::Press, kBackPress, [this](const PointerEvent&) { Down_btn1Fun(); });
  }
}

// Index 0 of each table is filler, so tile numbers from 1 index directly. On the four-column book
// board tile 6 is at row 1, col 1 and gets 5, 7, 2 and 10; on the size board it gets only 2 and
// 10. The column tests keep 4 and 5 apart: their numbers are adjacent, but they sit at opposite
// ends of two rows.
void SwapBoard::buildTables() {
  const int n = tileCount();
  frmArr.assign(size_t(n) + 1, 0);
  nextArr.assign(size_t(n) + 1, {});
  for (int k = 1; k <= n; ++k) {
    frmArr[size_t(k)] = def_->start[size_t(k - 1)];
    int row = (k - 1) / def_->columns, col = (k - 1) % def_->columns;
    auto& next = nextArr[size_t(k)];
    if (def_->sideNeighbours && col > 0) next.push_back(k - 1);
    if (def_->sideNeighbours && col + 1 < def_->columns) next.push_back(k + 1);
    if (row > 0) next.push_back(k - def_->columns);
    if (row + 1 < def_->rows) next.push_back(k + def_->columns);
  }
  crtArr.assign(1, 0);
  crtFrmArr.assign(1, 0);
  for (int i = 0; i < def_->testCount; ++i) {
    crtArr.push_back(def_->testTiles[size_t(i)]);
    crtFrmArr.push_back(def_->testStates[size_t(i)]);
  }
}

void SwapBoard::FunStart() {
  info_.assign(size_t(tileCount()) + 1, {});
  for (int k = 1; k <= tileCount(); ++k) {
    Clip* t = tile(k);
    if (!t) continue;
    t->gotoAndStop(frmArr[size_t(k)]);
    t->setGlow(std::nullopt);
    // This is the tile's home position: swapPair aims the other tile at it, and clearPair restores
    // it.
    info_[size_t(k)] = {t->x(), t->y(), 0};
    t->setButtonMode(true);
    t->on(PointerKind::Click, kTileClick, [this, k](const PointerEvent&) { fun1(k); });
  }
}

Clip* SwapBoard::tile(int k) const { return child("m" + std::to_string(k)); }

// 0 means the clip is not a tile of this board. fun1 tests for it before looking up neighbours,
// and info_ has an entry 0, so the answer indexes within range there too.
int SwapBoard::tileNumber(const Clip& c) const {
  for (int k = 1; k <= tileCount(); ++k)
    if (tile(k) == &c) return k;
  return 0;
}

void SwapBoard::fun1(int k) {
  Clip* clicked = tile(k);
  if (!clicked) return;
  Clip* first = temp.get();
  if (!first) {
    temp = clicked->ref();
    clicked->setGlow(glow);
    selectCount = 1;
    return;
  }
  selectCount = 2;
  const int f = tileNumber(*first);
  const bool neighbour =
      f && std::find(nextArr[size_t(f)].begin(), nextArr[size_t(f)].end(), k) != nextArr[size_t(f)].end();
  const bool firstBlank = first->currentFrame() == def_->blank;
  const bool clickedBlank = clicked->currentFrame() == def_->blank;
  if (neighbour && (firstBlank || clickedBlank)) {
    secondclip = clicked->ref();
    clicked->setGlow(glow);
  }
  // Exactly one of the two must be blank. Two neighbouring blanks get as far as setting
  // secondclip, fail here and go on to clearPair, which drops the glow again.
  if (secondclip && firstBlank != clickedBlank) {
    swapPair(*first, *clicked);
    return;
  }
  // Not a neighbour, two pictures, two blanks or the same tile twice: nothing moves.
  clearPair();
  if (GameRoot* r = gameRoot(*this)) r->EnabledFunc();
}

void SwapBoard::swapPair(Clip& a, Clip& b) {
  GameRoot* r = gameRoot(*this);
  if (r) r->DisabledFunc();
  TileInfo& ia = info_[size_t(tileNumber(a))];
  TileInfo& ib = info_[size_t(tileNumber(b))];
  // Both pictures are noted before the glide, because endFun changes the first tile's state before
  // it sets the second from the noted value.
  ia.fm = a.currentFrame();
  ib.fm = b.currentFrame();
  // The piece glides over the blank, not under it.
  bringToFront(a.currentFrame() == def_->blank ? &b : &a);
  Scheduler& s = stage().scheduler();
  s.tween(a, {.x = ib.dx, .y = ib.dy}, kMoveMs, Ease::Default, [this] { endFun(); });
  s.tween(b, {.x = ia.dx, .y = ia.dy}, kMoveMs, Ease::Default, [this] { endFun(); });
}

void SwapBoard::endFun() {
  // Each of the two tweens calls this, and the first call only counts, so the exchange waits until
  // both clips have arrived. With picture 3 on m1 and the blank, state 6, on m2, m1 ends up
  // showing 6 and m2 showing 3.
  if (++correctCount < 2) return;
  Clip* a = temp.get();
  Clip* b = secondclip.get();
  if (a && b) {
    const TileInfo& ia = info_[size_t(tileNumber(*a))];
    const TileInfo& ib = info_[size_t(tileNumber(*b))];
    a->gotoAndStop(ib.fm);
    b->gotoAndStop(ia.fm);
  }
  clearPair();
  // Unblocking comes before the test because solved() blocks input again; in the other order this
  // call would undo that block just before the opening.
  if (GameRoot* r = gameRoot(*this)) r->EnabledFunc();
  checkFun();
}

// Ends both a finished swap and a refused pair. After a swap the clips stand on each other's cells
// with their pictures already exchanged, so sending them home leaves the board looking the same.
// Zeroing correctCount lets the next swap wait for its own two tweens.
void SwapBoard::clearPair() {
  for (ClipRef* sel : {&temp, &secondclip}) {
    if (Clip* t = sel->get()) {
      const TileInfo& i = info_[size_t(tileNumber(*t))];
      t->setPos(i.dx, i.dy);
      t->setGlow(std::nullopt);
    }
    *sel = {};
  }
  correctCount = 0;
  selectCount = 0;
}

bool SwapBoard::checkFun() {
  int matches = 0;
  for (size_t i = 1; i < crtArr.size(); ++i) {
    Clip* t = tile(crtArr[i]);
    if (t && t->currentFrame() == crtFrmArr[i]) ++matches;
  }
  // A right layout without the clue leaves the board shut and is not remembered. This test runs at
  // the end of a swap, so finding the clue later does not open the board by itself.
  if (matches < def_->testCount || !*def_->clue) return false;
  solved();
  return true;
}

void SwapBoard::solved() {
  GameRoot* r = gameRoot(*this);
  if (r) r->DisabledFunc();
  *def_->done = true;
  // 0 stands for no entry, as on the book board, which has its book removed from the inventory
  // further down instead.
  if (def_->retire) setFlag(V::FrmArr, def_->retire);
  if (Clip* back = child("Down_btn1")) {
    back->off(PointerKind::Press, kBackPress);
    back->setVisible(false);
  }
  rootDownButton(true);
  if (def_->removesBook && r) r->removeForGood(item::kBook);  // Book1TakeFun
  for (int k = 1; k <= tileCount(); ++k) {
    if (Clip* t = tile(k)) {
      t->off(PointerKind::Click, kTileClick);
      t->setButtonMode(false);
    }
  }
  stage().scheduler().after(
      kSuccessDelayMs, [this] { gotoAndPlay("a3"); }, ref());
}

void SwapBoard::Down_btn1Fun() {
  if (GameRoot* r = gameRoot(*this)) r->playSound("Button");
  rootDownButton(true);
  // The script of a1 arms the lid again. Opening it runs boardState, which lays out the start
  // pictures anew, so the moves made so far are lost.
  gotoAndStop("a1");
}

void SwapBoard::rootDownButton(bool shown) {
  if (Clip* root = stage().root())
    if (Clip* down = root->child("Down_btn")) down->setVisible(shown);
}

// Each factory keeps a reference to its row, which stays valid because kBoards has static storage.
// The names passed along are children the board looks up: columns times rows tiles, 12 for the
// book board and 24 for the size board, then the lid, the back button and the reward.
void registerBoardClasses(CodeClasses& code) {
  for (const SwapBoardDef& d : kBoards) {
    std::vector<std::string> needs = numberedChildren("m", 1, d.columns * d.rows);
    needs.insert(needs.end(), {"door1", "Down_btn1", d.reward.child});
    code.add(
        d.assetClass, [&d](const ClipClass& cls, Stage& stage) { return std::make_unique<SwapBoard>(cls, stage, d); },
        std::move(needs));
  }
}

}  // namespace bg
