#pragma once
// The swap boards: a grid of tiles under a lid, each tile showing a picture piece or a blank. Two clicks
// select a tile and one of its neighbours; when exactly one of the two is blank, both glide to the other's
// place in 0.4 s and come back showing each other's state, so a piece moves into a neighbouring blank. The
// board counts its target cells after every swap and, once its clue has been found, opens on its reward.
// The book board (close-up mv15) and the size board (close-up mv33) are this one design with two tables.
#include <array>
#include <vector>

#include "inventory/pickups.h"
#include "platform/clip/clip.h"

namespace bg {

class CodeClasses;

/// The most tiles a board has (the size board's 4 x 6).
inline constexpr int kMaxBoardTiles = 24;

/// The table of one board.
struct SwapBoardDef {
  const char* assetClass;                 // the inner view's class
  int columns, rows;                      // tiles m1..m(columns*rows), numbered row by row from the top left
  int blank;                              // the state of a blank tile
  bool sideNeighbours;                    // left and right count as neighbours (book); else only above and below (size)
  std::array<int, kMaxBoardTiles> start;  // each tile's start state, tile 1 first
  int testCount;                          // how many cells the success test looks at
  std::array<int, kMaxBoardTiles> testTiles;   // the tiles it looks at
  std::array<int, kMaxBoardTiles> testStates;  // the state each of them must show
  uint32_t glowColor;                          // the highlight around a selected tile, 0xRRGGBB
  bool* clue;                                  // the board is solved only while this is true
  bool* done;                                  // set on success; later visits go straight to the reward
  int retire;                                  // FrmArr element set on success, 0 for none
  bool removesBook;                            // success takes the book out of the strip (Book1TakeFun)
  int enableAt;                                // state of the success animation that gives input back
  PickupDef reward;                            // the item offered at "a4"
};

/// A swap board's inner view. Fields and operations carry the names the game's design gives them.
class SwapBoard : public Clip {
 public:
  /// The board's move duration: each tile of a swap glides for this long.
  static constexpr double kMoveMs = 400;
  /// Wait between a solved layout and the success animation.
  static constexpr double kSuccessDelayMs = 300;

  SwapBoard(const ClipClass& cls, Stage& stage, const SwapBoardDef& def);

  // --- tables, rebuilt each time "a2" is shown; element 0 stands for no tile
  std::vector<int> frmArr;                // start state of tile k
  std::vector<std::vector<int>> nextArr;  // neighbours of tile k
  std::vector<int> crtArr;                // the tiles the success test looks at (every tile on the book board)
  std::vector<int> crtFrmArr;             // the state each of them must show

  // --- the current pair
  ClipRef temp;          // first selected tile
  ClipRef secondclip;    // second selected tile
  int selectCount = 0;   // clicks towards the current pair
  int correctCount = 0;  // finished movements of the current swap
  Glow glow;             // the selection highlight

  /// Makes the lid `door1` clickable.
  void door1Fun();
  /// The lid's click: detaches itself and shows the board.
  void door1fun();
  /// Lays the tiles out from the start table: state, number, home position, click handler.
  void FunStart();
  /// A click on tile `k`.
  void fun1(int k);
  /// End of one tile's movement; the second ends the swap.
  void endFun();
  /// The success test, run after every swap. Returns whether the board was solved now.
  bool checkFun();
  /// The board's own back button: the root's Down button again, and the lid closed.
  void Down_btn1Fun();

  /// The tile clip m`k`, or nullptr.
  Clip* tile(int k) const;
  /// Number of tiles.
  int tileCount() const { return def_->columns * def_->rows; }
  const SwapBoardDef& def() const { return *def_; }

 private:
  // What a tile carries besides its clip: its home position and its state at the start of a swap.
  struct TileInfo {
    double dx = 0, dy = 0;
    int fm = 0;
  };

  void boardState();
  void buildTables();
  void clearPair();
  void swapPair(Clip& a, Clip& b);
  void solved();
  void rootDownButton(bool shown);
  int tileNumber(const Clip& c) const;

  const SwapBoardDef* def_;
  std::vector<TileInfo> info_;  // by tile number
};

/// Registers the two swap boards with `code`, each under its asset class.
void registerBoardClasses(CodeClasses& code);

}  // namespace bg
