#include "app/game_classes.h"

#include "app/hint_prompt.h"
#include "app/loader.h"
#include "app/menus_detail.h"
#include "app/pacing_clips.h"
#include "app/pause_overlay.h"
#include "inventory/pickups.h"
#include "inventory/reaction_clip.h"
#include "puzzles/ball_ring.h"
#include "puzzles/collections.h"
#include "puzzles/door_classes.h"
#include "puzzles/doors.h"
#include "puzzles/lock_view.h"
#include "puzzles/swap_board.h"

namespace bg {

namespace {

// Each entry registers the classes its own file defines (most of them from that file's table) and no other;
// a new clip class gets its entry here. A class registered twice keeps the later entry's factory.
using Registration = void (*)(CodeClasses&);
constexpr Registration kGameClasses[] = {
    registerLoader,             // the loading screen's bar
    registerPauseOverlay,       // the pause overlay and its effects switch
    menus::registerScroller,    // the instructions scroller
    menus::registerMoreGames,   // the more-games buttons and panel, the privacy link
    menus::registerMenuDecor,   // the ok button and the decorations
    registerHintPrompt,         // the walkthrough prompt
    registerPacingClips,        // the advert countdowns and the network check
    registerPickupClasses,      // the scene containers and the close-ups
    registerReactionViews,      // the inner views, the pegs of mv26, the examined apple
    registerMirrors,            // the scene pictures and icons that copy a resting look
    registerCollectionSources,  // the views that hand out flowers, eggs, grapes and carrots
    registerFlowerTarget,       // the flower places
    registerHorse,              // the horse and its feeding boxes
    registerLockClasses,        // the plain locks, their scene pictures, the Arrow clue's close-up
    registerDoorClasses,        // the door views of the door table
    registerDoorMirrors,        // the scene pictures that copy a door
    registerKeyedDoors,         // the passage door and the exit door
    registerBowlLid,            // the bowl's lid
    registerLeafKey,            // the leaf lock
    registerFarmLock,           // the farm lock
    registerBoardClasses,       // the swap boards
    registerBallRing,           // the ball ring
};

}  // namespace

void registerGameClasses(CodeClasses& code) {
  for (Registration add : kGameClasses) add(code);
}

}  // namespace bg
