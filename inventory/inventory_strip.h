#pragma once
// The inventory: a part of the root controller. The strip of held items (the order array and the icons on their slot
// markers), the take animation that flies a picked-up item into it, the examine panel, the drag of an icon
// and the release judged by the table of drop rules (inventory/drop_rules.h), and the counted items.
#include <functional>
#include <string>
#include <vector>

#include "platform/clip/clip.h"
#include "platform/time/scheduler.h"
#include "state/game_data.h"
#include "state/part_fields.h"

namespace bg {

class GameRoot;
class SaveRecord;
class PlayClock;
class SceneNavigation;
struct DropRule;
struct DropScene;
struct CountedItem;
struct ReturningTool;

class InventoryStrip {
 public:
  /// The strip stops the play clock `clock` when the game ends, and judges a drop against the close-up that
  /// the scene navigation `scenes` has open.
  InventoryStrip(GameRoot& root, PlayClock& clock, SceneNavigation& scenes)
      : root_(root), clock_(clock), scenes_(scenes) {}

  /// Take animation timings in milliseconds: the plain zoom, each later step, the returning-tool flight.
  static constexpr double kZoomInMs = 500, kStepMs = 300, kReturnMs = 300;
  /// Time after a handled release during which further releases are ignored, and the fly-back of a miss.
  static constexpr double kGuardMs = 100, kFlyBackMs = 300;
  /// Where `called` is parked between uses: after a take, after a drop or a miss.
  static constexpr double kParkAfterTakeX = -500, kParkAfterDropX = 1500;
  /// Where an icon goes when its item is used, and when it is removed for good, in the strip content's
  /// coordinates. The strip stands at the right edge of the view, so a used icon goes far enough left to
  /// leave the view entirely (500 to the left of the content would still be inside the scene).
  static constexpr double kUsedIconX = -1500, kRemovedIconX = 1500;
  /// Where the examine panel stands while closed.
  static constexpr double kPanelClosedX = 900;
  /// Handler keys: the icons' press, the whole view's release during a drag, the panel's close button.
  static constexpr const char* kIconPress = "pannalscontentclicks";
  static constexpr const char* kDropRelease = "hitfunscheck";
  static constexpr const char* kPanelClose = "btncloserfuns";

  // --- fields
  std::vector<int> array;    // item ids in strip order, newest first
  int total = item::kCount;  // number of inventory items
  bool coomonboo = false;    // an icon press is being handled or a drag is under way
  bool abcdefgh = false;     // release guard: releases are ignored while set
  ClipRef anothermov;        // the icon pressed last
  ClipRef dummymovieclip;    // the clip being dragged (always `called`)
  int calledId = 0;          // `called.id`: the item being carried
  int valx = 0, valy = 0;    // pointer position at the last icon press
  int ans = 0;               // item id of the icon last pressed; 0 before any press

  /// The root's children this part looks up: the strip with its icons and slot markers, the carried item
  /// and the examine panel's close button.
  static std::vector<std::string> neededChildren();

  // --- the strip
  /// Puts every inventory icon back into its first state; the arrows call it.
  void RemFun();
  /// Plain re-layout: each held icon takes the position of the slot marker of its index in `array`.
  void layOutStrip();
  /// Full re-layout: as layOutStrip, and each held icon shows state 1, visible and opaque.
  void layOutStripFull();
  /// Registers the 42 icons (press handler `pannalscontentclicks`) and the panel's close button.
  void inventrys();
  /// Removes item `id` from the order array (if held) and closes the gap.
  void removeFromArray(int id);
  /// Takes item `id` out of the strip for good: icons back to their first look, its icon parked outside the
  /// strip, the item out of the order array and the gap closed.
  void removeForGood(int id);
  /// Icon `md` + id of the strip, or nullptr.
  Clip* icon(int id);
  /// The strip's content clip holding icons and slot markers, or nullptr.
  Clip* stripContent();
  /// The carried-item clip, the examine panel (nullptr while absent).
  Clip* calledClip();
  Clip* panelClip();
  /// What a release now is judged against: the screen, the open close-up, the panel and `called`.
  DropScene dropScene();

  // --- the take animation
  /// Puts item `id` at the front of the strip and plays the take animation.
  void subtakeInv(int id);
  /// Take stages, each started by the end of the previous tween: back to scale 1, into the strip, park.
  void zoomfun1(Clip& clip);
  void zoomfun2(Clip& clip);
  void forloop2(Clip& clip);
  /// Last take stage: full re-layout, then input back on (unless the flower cut is still running).
  void funloop();

  // --- the examine panel
  /// Press handler of `panel.btn`: closes the panel.
  void btncloserfuns(const PointerEvent& e);
  /// Opens the panel on item `id` if it is examined and the panel shows no other examined item.
  bool openExaminePanel(int id, Clip& pressedIcon);

  // --- the drag and the drop
  /// Press handler of every icon: starts a drag, or opens the examine panel.
  void pannalscontentclicks(const PointerEvent& e);
  /// Whole-view release handler during a drag: the first drop rule that holds fires, else a miss.
  void hitfunscheck(const PointerEvent& e);
  /// Consumes the dragged item: out of the strip, the gap closed.
  void coomonremo();
  /// Miss: the carried picture glides back to the press point.
  void allhidefun();
  /// End of the fly-back: the strip's look restored.
  void showobjects();
  /// Clears the release guard.
  void boolabcdstru();
  /// Detaches the game's pointer handlers at the end of the game.
  void allremovedfuns();
  /// Fires `rule` for the item carried now (the rule's conditions already hold).
  void fireDropRule(const DropRule& rule);
  /// 100 ms after a piece drop: once both pieces are fitted, the Farm lock plays on.
  void Piece_Fun();

  // --- counted items (egg 15, flower 28, grapes 30, carrot 31)
  /// One unit taken up for carrying: count minus one, the badge shows it is carried.
  void countFun1(const CountedItem& c);
  /// A carried unit given back: count plus one, the badge back to normal.
  void countFun2(const CountedItem& c);
  /// After a unit was placed: ends the drag, and takes the icon out when no unit is left.
  void countTakeFun(const CountedItem& c);
  /// Shows the count on the icon's badge text; for every item but the flower also switches input on.
  void textFun(const CountedItem& c);
  /// The pulse of a further unit joining the strip: input off, `called` at (400, 250) grows to twice its
  /// size in 0.5 s (startFun1), shrinks back in 0.3 s (startTween1), then leaves and the count shows
  /// (startTween2).
  void startFun1(const CountedItem& c);
  void startTween1(const CountedItem& c);
  void startTween2(const CountedItem& c);
  /// Ends a running pulse at once, its count shown: a take flight is about to take `called` over.
  void endPulse();
  /// Shows all four counts from the state store (flower, egg, grapes, carrot); switches input on.
  void ResumeTextFun();
  /// `textFun` and `startFun1` of the counted item `id`; nothing for another item.
  void countedTextFun(int id);
  void countedStartFun1(int id);
  /// Takes the flower icon out of the strip.
  void FlowerAddTakeFun();

  // --- the tools used several times and the items removed for good (inventory/tools.cpp)
  /// Hands the hammer back after a use, or removes it after its last; then sets `SizeClue` once the four
  /// targets of close-up mv26 have all returned it.
  void HammerFun();
  /// Hands the scissors, the kettle, the fork back after a use, or removes them after their last.
  void ScissorsFun();
  void KettleFun();
  void ForkFun();
  /// Hands the lens back while it is out on the apple (`lens_hitted`); it has no last use.
  void LensFun();
  /// Once-only game set-up: a lens saved while out on the unsolved apple comes back now.
  void lensReturnOnEntry();
  /// Removal for good of one item (`removeForGood`).
  void HammerTakeFun();
  void ScissorsTakeFun();
  void KettleTakeFun();
  void ForkTakeFun();
  void Book1TakeFun();
  void Apple1TakeFun();
  void LensTakeFun();
  void Bowl3TakeFun();
  void IconboxTakeFun();

  /// Screen 1: the strip empty.
  void atStart();
  /// Play again: the strip empty, and any press, drag, guard or flight in progress forgotten.
  void newGame();
  /// Forgets any press, drag, guard or flight in progress (a new game starts).
  void resetDragState();
  /// The strip's fields: the driver's names and the record's keys.
  PartFields fields();
  /// Hands the save record the check of the restored order against the items the state store says are held.
  void addRestoreChecks(SaveRecord& record);

 private:
  /// Restore checks (addRestoreChecks): a unit carried when the game was left goes back on its count (one
  /// short of the units picked up and not placed); both pieces fitted means the Farm lock goes on to its buttons.
  static void checkRestoredCounts(const std::function<void(const std::string&, const std::string&)>& report);
  static void checkRestoredPieces(const std::function<void(const std::string&, const std::string&)>& report);
  /// The restore check of `array` (addRestoreChecks).
  void checkRestoredStrip(const std::function<void(const std::string&, const std::string&)>& report);
  /// A tool's return after a use, or its removal after its last.
  void toolReturn(const ReturningTool& tool);
  /// Puts a used tool back into the strip, unless it is there already.
  void handBack(int item);
  /// Puts `called` in state `id` at full opacity for a new flight, input off.
  void startFlight(Clip& called, int id);
  /// Ends the drag of `called`: system pointer back, no more following, release handler detached.
  void endDrag();
  /// Places one unit of a counted item for a counted rule; false when no slot takes it.
  bool placeCountedUnit(const DropRule& rule, const CountedItem& c);
  /// Count badge of a counted item's icon shows state `state` and the count.
  void showCount(const CountedItem& c, int state);

  GameRoot& root_;
  PlayClock& clock_;
  SceneNavigation& scenes_;
  TaskHandle flight_;                     // the running stage of the take animation
  TaskHandle pulse_;                      // the running stage of a counted item's pulse
  const CountedItem* pulsing_ = nullptr;  // the item whose pulse runs now
  bool unitCarried_ = false;              // the press took a unit of a counted item off its count
};

}  // namespace bg
