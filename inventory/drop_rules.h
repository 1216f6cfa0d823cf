#pragma once
// The drop rules: one ordered table of every use of an item, read by one matcher. A rule names the item,
// where it may be dropped (a scene's open close-up, or the examine panel in one of its states), the labels
// its clips must be at, the state-store conditions, what it writes and the reaction it starts.
#include <array>
#include <span>

#include "state/store_entry.h"

namespace bg {

class Clip;

/// A clip below the close-up (or the panel) that must be at a label, or must not be at it. An empty path
/// names the close-up itself; a null label marks an unused entry.
struct LabelTest {
  const char* path = "";
  const char* label = nullptr;
  bool at = true;
};

/// What a firing rule starts on its reaction clip.
enum class Reaction {
  PlayFrom,  // jump to the label and play on
  StopAt,    // jump to the label and stay there
  Show,      // make the clip visible
  Counted,   // place one unit of the counted item in the next free slot of the clip
};

/// One row of the table.
struct DropRule {
  int row = 0;         // its number in the table, 1..48
  int item = 0;        // the item dropped
  int screen = 0;      // the scene's screen; 0 for a rule of the examine panel
  int closeUp = 0;     // k of the open close-up `mv` k; 0 for a rule of the examine panel
  int panelState = 0;  // the panel's state for a panel rule; 0 for a scene rule
  std::array<LabelTest, 4> labels{};
  std::array<StoreEntry, 2> needs{};  // conditions: each holds (an empty one always does)
  std::array<StoreEntry, 4> sets{};   // writes, applied when the rule fires
  const char* hit = "";               // the drop target `mchit1` below the close-up or the panel
  Reaction reaction = Reaction::PlayFrom;
  const char* clip = "";    // the reaction clip below the close-up or the panel ("" the close-up itself)
  const char* label = "";   // PlayFrom / StopAt: the label
  bool pieceCheck = false;  // a piece of the Farm lock: `Piece_Fun` runs 100 ms later

  bool panelRule() const { return panelState != 0; }
};

/// The table, in the order the rules are tried.
std::span<const DropRule> dropRules();

/// What a release is judged against: the screen shown, the open close-up (`MClip`), the examine panel and the
/// carried icon `called`; each clip may be missing (nullptr).
struct DropScene {
  int screen = 0;
  Clip* closeUp = nullptr;
  Clip* panel = nullptr;
  Clip* called = nullptr;
};

/// Whether every condition of `rule` holds for a release of the carried item `item` in `scene`.
bool dropRuleHolds(const DropRule& rule, const DropScene& scene, int item);

/// The first rule that holds for a release of `item` in `scene`, or nullptr (a miss).
const DropRule* findDropRule(const DropScene& scene, int item);

/// The clip the rule's paths start from: the open close-up, or the examine panel.
Clip* dropRuleBase(const DropRule& rule, const DropScene& scene);

/// The clip at dot path `path` below `base`; the empty path is `base` itself.
Clip* ruleClip(Clip* base, const char* path);

}  // namespace bg
