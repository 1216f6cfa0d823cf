#pragma once
// MyVar: the one process-wide store of game progress. Every clip reads and writes its fields by name
// (`MyVar::TopCount`); each state script rebuilds its look from them, so clips keep no state of their own.
#include <limits>
#include <memory>
#include <vector>

#include "platform/store/kv_store.h"
#include "state/flag_array.h"
#include "state/game_data.h"

namespace bg {

class FieldRegistry;

// Every field of the store, in declaration order: X(type, name, default, save). The one table gives the
// declarations, the defaults that `reset_fun` assigns, the driver's registration order and the save record's
// keys with the ranges a restored int must lie in, so none of them can drift from the others. `save` is `no`
// for the six flags the save record skips, `yes` for a field saved whole, and `upTo(hi)` (0..hi) or
// `within(lo, hi)` for an int saved whole and restored only inside that range. Array lengths count element 0.
// clang-format off
#define BG_MYVAR_FIELDS(X)                                                                                           \
  X(bool, yes_Clicked, false, no)                       /* the player accepted the walkthrough video */              \
  X(bool, no_Clicked, false, no)                        /* the player declined the walkthrough video */              \
  X(bool, screenDismiss, false, no)                     /* the walkthrough page was opened after a finished video */ \
  X(int, lastFrame, 0, within(kMain, kFinalpages))      /* last scene screen (4..9) or final page (10) shown */      \
  X(int, TopCount, 0, upTo(closeup::kCount))            /* k of the open close-up mv k; 0 when none is open */       \
  X(bool, DragClip, false, yes)                         /* the examine panel is open */                              \
  X(double, panelFrame, 1.0, yes)                       /* saved and restored; no rule reads it */                   \
  X(int, bgf, 1, yes)                                   /* saved and restored; no rule reads it */                   \
  X(bool, HitClip, false, yes)                          /* cleared by the once-only game set-up */                   \
  X(bool, menu_clicked, false, yes)                     /* saved and restored; no rule reads it */                   \
  X(int, cframe, 1, within(kLoader, kFinalpages))       /* screen on which the open close-up was opened */           \
  X(bool, downPressed, false, yes)                      /* a close-up is open, so only the Down arrow is offered */  \
  X(bool, monopen, false, no)                           /* play has begun: a lost network now shows the notice */    \
  X(bool, monVal, false, no)                            /* the network is lost and its notice is up */               \
  X(bool, Hint_clicked, false, no)                      /* the walkthrough prompt is open */                         \
  X(FlagArray, FrmArr, makeFlagArray(40), yes)          /* close-up mv k is retired */                               \
  X(FlagArray, KeyTakeArr, makeFlagArray(3), yes)       /* items 4, 42 taken */                                      \
  X(FlagArray, KeyHitArr, makeFlagArray(3), yes)        /* item 4 on the passage door, 42 on the exit */             \
  X(FlagArray, KettleTakeArr, makeFlagArray(3), yes)    /* items 9, 10 taken */                                      \
  X(FlagArray, KettleHitArr, makeFlagArray(5), yes)     /* item 10 used on mv36, mv20, mv21, mv22 */                 \
  X(FlagArray, BowlTakeArr, makeFlagArray(4), yes)      /* items 13, 14, 22 taken */                                 \
  X(FlagArray, BowlHitArr, makeFlagArray(3), yes)       /* item 13 used on mv1, 14 on mv8 */                         \
  X(FlagArray, MilkcanTakeArr, makeFlagArray(3), yes)   /* items 20, 25 taken */                                     \
  X(FlagArray, MilkcanHitArr, makeFlagArray(3), yes)    /* item 20 used on mv10, 25 on the panel's item */           \
  X(FlagArray, AxeTakeArr, makeFlagArray(3), yes)       /* items 3, 21 taken */                                      \
  X(FlagArray, AxeHitArr, makeFlagArray(3), yes)        /* item 3 used on mv17, 21 on mv36 */                        \
  X(FlagArray, TrowelTakeArr, makeFlagArray(3), yes)    /* items 1, 26 taken */                                      \
  X(FlagArray, TrowelHitArr, makeFlagArray(3), yes)     /* item 1 used on mv9, 26 on mv36 */                         \
  X(FlagArray, EggTakeArr, makeFlagArray(4), yes)       /* egg k of the egg pickup taken */                          \
  X(FlagArray, EggHitArr, makeFlagArray(4), yes)        /* egg k placed in the feeding box */                        \
  X(FlagArray, GrapesTakeArr, makeFlagArray(3), yes)    /* bunch k of the grapes pickup taken */                     \
  X(FlagArray, GrapesHitArr, makeFlagArray(3), yes)     /* bunch k placed in the feeding box */                      \
  X(FlagArray, CarrotTakeArr, makeFlagArray(4), yes)    /* carrot k of the carrot pickup taken */                    \
  X(FlagArray, CarrotHitArr, makeFlagArray(4), yes)     /* carrot k placed in the feeding box */                     \
  X(FlagArray, PieceTakeArr, makeFlagArray(3), yes)     /* items 36, 37 taken */                                     \
  X(FlagArray, PieceHitArr, makeFlagArray(3), yes)      /* items 36, 37 placed in the Farm lock */                   \
  /* Item ids of seed boxes 1..3; element 0 is an unused slot, shown in JSON as "". */                               \
  X(std::vector<int>, SeedboxArr, (std::vector<int>{0, 39, 40, 41}), yes)                                            \
  X(FlagArray, SeedboxTakeArr, makeFlagArray(4), yes)   /* seed box k taken */                                       \
  X(FlagArray, SeedboxHitArr, makeFlagArray(4), yes)    /* items 39, 40, 41 used on mv20, mv21, mv22 */              \
  X(FlagArray, HammerHitArr, makeFlagArray(6), yes)     /* item 2 on hammer1..hammer4, then on mv17 */               \
  X(FlagArray, ScissorsHitArr, makeFlagArray(3), yes)   /* item 27 used on mv18, mv19 */                             \
  X(FlagArray, FlowerHitArr, makeFlagArray(4), yes)     /* flower place k of mv12 filled */                          \
  X(FlagArray, ForkHitArr, makeFlagArray(4), yes)       /* item 18 used on mv20, mv21, mv22 */                       \
  X(FlagArray, OpenArr, makeFlagArray(9), yes)          /* door open k door clicked open */                          \
  X(int, hammerNum, 0, upTo(kTaken))                    /* 1 once item 2 is taken */                                 \
  X(int, lensNum, 0, upTo(kTaken))                      /* 1 once item 5 is taken */                                 \
  X(int, cupNum, 0, upTo(kTaken))                       /* 1 once item 6 is taken */                                 \
  X(int, book1Num, 0, upTo(kTaken))                     /* 1 once item 7 is taken */                                 \
  X(int, carrotseedNum, 0, upTo(kTaken))                /* 1 once item 8 is taken */                                 \
  X(int, apple1Num, 0, upTo(kTaken))                    /* 1 once item 11 is taken */                                \
  X(int, swordNum, 0, upTo(kTaken))                     /* 1 once item 12 is taken */                                \
  X(int, driller1Num, 0, upTo(kTaken))                  /* 1 once item 16 is taken */                                \
  X(int, magnetNum, 0, upTo(kTaken))                    /* 1 once item 17 is taken */                                \
  X(int, fork1Num, 0, upTo(kTaken))                     /* 1 once item 18 is taken */                                \
  X(int, ricestrawNum, 0, upTo(kTaken))                 /* 1 once item 19 is taken */                                \
  X(int, steelhammerNum, 0, upTo(kTaken))               /* 1 once item 23 is taken */                                \
  X(int, thermometreNum, 0, upTo(kTaken))               /* 1 once item 24 is taken */                                \
  X(int, scissorsNum, 0, upTo(kTaken))                  /* 1 once item 27 is taken */                                \
  X(int, bone1Num, 0, upTo(kTaken))                     /* 1 once item 29 is taken */                                \
  X(int, rodNum, 0, upTo(kTaken))                       /* 1 once item 32 is taken */                                \
  X(int, iconboxNum, 0, upTo(kTaken))                   /* 1 once item 33 is taken */                                \
  X(int, icon1Num, 0, upTo(kTaken))                     /* 1 once item 34 is taken */                                \
  X(int, lock1Num, 0, upTo(kTaken))                     /* 1 once item 35 is taken */                                \
  X(int, knifeNum, 0, upTo(kTaken))                     /* 1 once item 38 is taken */                                \
  X(int, FlowerCount, 0, upTo(count::kFlowers))         /* flowers (item 28) carried now */                          \
  X(int, EggCount, 0, upTo(count::kEggs))               /* eggs (item 15) carried now */                             \
  X(int, GrapesCount, 0, upTo(count::kGrapes))          /* bunches of grapes (item 30) carried now */                \
  X(int, CarrotCount, 0, upTo(count::kCarrots))         /* carrots (item 31) carried now */                          \
  X(int, EggTakeCount, 0, upTo(count::kEggs))           /* eggs picked up so far, 0..3 */                            \
  X(int, GrapesTakeCount, 0, upTo(count::kGrapes))      /* bunches picked up so far, 0..2 */                         \
  X(int, CarrotTakeCount, 0, upTo(count::kCarrots))     /* carrots picked up so far, 0..3 */                         \
  X(int, SeedboxTakeCount, 0, upTo(count::kSeedboxes))  /* seed boxes picked up so far, 0..3 */                      \
  X(int, FlowerHitCount, 0, upTo(count::kFlowers))      /* flowers placed, 0..3: the last FlowerHitArr flag set */   \
  X(int, EggHitCount, 0, upTo(count::kEggs))            /* eggs placed, 0..3: the last EggHitArr flag set */         \
  X(int, GrapesHitCount, 0, upTo(count::kGrapes))       /* bunches placed, 0..2: the last GrapesHitArr flag set */   \
  X(int, CarrotHitCount, 0, upTo(count::kCarrots))      /* carrots placed, 0..3: the last CarrotHitArr flag set */   \
  X(bool, WoodClue, false, yes)                         /* the Wood puzzle's clue was shown */                       \
  X(bool, WoodDone, false, yes)                         /* the Wood puzzle is solved */                              \
  X(bool, SizeClue, false, yes)                         /* set once hammer1_hitted..hammer4_hitted are all true */   \
  X(bool, SizeDone, false, yes)                         /* the Size puzzle is solved */                              \
  X(bool, BookClue, false, yes)                         /* the Book puzzle's clue was shown */                       \
  X(bool, BookDone, false, yes)                         /* the Book puzzle is solved */                              \
  X(bool, ArrowClue, false, yes)                        /* the Arrow puzzle's clue was shown */                      \
  X(bool, ArrowDone, false, yes)                        /* the Arrow puzzle is solved */                             \
  X(bool, SymbolClue, false, yes)                       /* the Symbol puzzle's clue was shown */                     \
  X(bool, SymbolDone, false, yes)                       /* the Symbol puzzle is solved */                            \
  X(bool, LevelClue, false, yes)                        /* the Level puzzle's clue was shown */                      \
  X(bool, LevelDone, false, yes)                        /* the Level puzzle is solved */                             \
  X(bool, IconClue, false, yes)                         /* the Icon puzzle's clue was shown */                       \
  X(bool, IconDone, false, yes)                         /* the Icon puzzle is solved */                              \
  X(bool, ColorClue, false, yes)                        /* the Color puzzle's clue was shown */                      \
  X(bool, ColorDone, false, yes)                        /* the Color puzzle is solved */                             \
  X(bool, AppleClue, false, yes)                        /* the Apple puzzle's clue was shown */                      \
  X(bool, AppleDone, false, yes)                        /* the Apple puzzle is solved */                             \
  X(bool, LeafClue1, false, yes)                        /* the first of the Leaf puzzle's three clues was shown */   \
  X(bool, LeafClue2, false, yes)                        /* the second of the Leaf puzzle's clues was shown */        \
  X(bool, LeafClue3, false, yes)                        /* the third of the Leaf puzzle's clues was shown */         \
  X(bool, LeafDone, false, yes)                         /* the Leaf puzzle is solved */                              \
  X(bool, SwapMoveDone, false, yes)                     /* the ball ring in mv30 is solved */                        \
  X(bool, SwapMove_Done, false, yes)                    /* the reveal after the solved ball ring has started */      \
  X(bool, FarmDone, false, yes)                         /* the Farm lock is solved */                                \
  X(bool, hammer1_hitted, false, yes)                   /* return guard of the hammer, use 1 */                      \
  X(bool, hammer2_hitted, false, yes)                   /* return guard of the hammer, use 2 */                      \
  X(bool, hammer3_hitted, false, yes)                   /* return guard of the hammer, use 3 */                      \
  X(bool, hammer4_hitted, false, yes)                   /* return guard of the hammer, use 4 */                      \
  X(bool, hammer5_hitted, false, yes)                   /* return guard of the hammer, use 5 */                      \
  X(bool, sword_hitted, false, yes)                     /* the sword was used */                                     \
  X(bool, driller1_hitted, false, yes)                  /* the driller was used */                                   \
  X(bool, magnet_hitted, false, yes)                    /* the magnet was used */                                    \
  X(bool, steelhammer_hitted, false, yes)               /* the steel hammer was used */                              \
  X(bool, ricestraw_hitted, false, yes)                 /* the rice straw was used */                                \
  X(bool, cup_hitted, false, yes)                       /* the cup was used */                                       \
  X(bool, thermometre_hitted, false, yes)               /* the thermometre was used */                               \
  X(bool, scissors1_hitted, false, yes)                 /* return guard of the scissors, use 1 */                    \
  X(bool, scissors2_hitted, false, yes)                 /* return guard of the scissors, use 2 */                    \
  X(bool, Flowers_hitted, false, yes)                   /* all flowers were placed */                                \
  X(bool, carrotseed_hitted, false, yes)                /* the carrot seed was used */                               \
  X(bool, kettle_hitted, false, yes)                    /* the kettle was used */                                    \
  X(bool, kettle1_hitted, false, yes)                   /* return guard of the kettle, use 1 */                      \
  X(bool, kettle2_hitted, false, yes)                   /* return guard of the kettle, use 2 */                      \
  X(bool, kettle3_hitted, false, yes)                   /* return guard of the kettle, use 3 */                      \
  X(bool, kettle4_hitted, false, yes)                   /* return guard of the kettle, use 4 */                      \
  X(bool, Eggs_hitted, false, yes)                      /* all eggs were placed */                                   \
  X(bool, Grapes_hitted, false, yes)                    /* all bunches of grapes were placed */                      \
  X(bool, Carrots_hitted, false, yes)                   /* all carrots were placed */                                \
  X(bool, All_hitted, false, yes)                       /* the feeding of mv5 is complete */                         \
  X(bool, rod_hitted, false, yes)                       /* the rod was used */                                       \
  X(bool, bone1_hitted, false, yes)                     /* the bone was used */                                      \
  X(bool, icon1_hitted, false, yes)                     /* the icon was used */                                      \
  X(bool, lock1_hitted, false, yes)                     /* the lock was used */                                      \
  X(bool, Pieces_hitted, false, yes)                    /* both Farm lock pieces were placed */                      \
  X(bool, knife_hitted, false, yes)                     /* the knife was used */                                     \
  X(bool, lens_hitted, false, yes)                      /* the lens is out of the strip, used on the apple */        \
  X(bool, fork1_hitted, false, yes)                     /* return guard of the fork, use 1 */                        \
  X(bool, fork2_hitted, false, yes)                     /* return guard of the fork, use 2 */                        \
  X(bool, fork3_hitted, false, yes)                     /* return guard of the fork, use 3 */                        \
  X(bool, FlowerAddDone, false, yes)                    /* the three cut flowers were put into the inventory */
// clang-format on

/// The state store: public static fields and the operations on all of them at once.
class MyVar {
 public:
  /// Whether the save record holds a field.
  enum class Saved : bool { no, yes };
  /// The table's save column: whether the record holds the field and, for an int, the range a restored
  /// value must lie in.
  struct Save {
    Saved saved = Saved::no;
    int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();

    static const Save no, yes;
    static constexpr Save upTo(int hi) { return {Saved::yes, 0, hi}; }
    static constexpr Save within(int lo, int hi) { return {Saved::yes, lo, hi}; }
    constexpr operator Saved() const { return saved; }
  };
  /// A taken flag (`…Num`) is 0 or 1.
  static constexpr int kTaken = 1;

#define BG_MYVAR_DECLARE(type, name, init, saved) inline static type name = init;
  BG_MYVAR_FIELDS(BG_MYVAR_DECLARE)
#undef BG_MYVAR_DECLARE

  /// Handle of the open local store "Bramblegate"; opened once at start-up, kept until the process ends.
  inline static std::unique_ptr<KeyValueStore> so;

  /// Sets every field except `so` back to its default, with fresh arrays of the table's lengths.
  static void reset_fun();

  /// Registers every field under its own name, in declaration order, for `get`, `set` and `dump`.
  static void registerFields(FieldRegistry& registry);

  /// Calls `visit(name, field, save)` for every field in declaration order, `save` a `Save` (which also reads
  /// as `Saved`); `so` is not a field value.
  template <class Visit>
  static void forEachField(Visit&& visit) {
#define BG_MYVAR_VISIT(type, name, init, save) visit(#name, name, Save::save);
    BG_MYVAR_FIELDS(BG_MYVAR_VISIT)
#undef BG_MYVAR_VISIT
  }
};

inline constexpr MyVar::Save MyVar::Save::no{Saved::no};
inline constexpr MyVar::Save MyVar::Save::yes{Saved::yes};

}  // namespace bg
