#pragma once
// Inside the doors: the registration of each file of the doors besides the door table's (puzzles/doors.h),
// and the helpers they share.

#include <functional>
#include <string>

namespace bg {

class Clip;
class CodeClasses;

/// Pointer input of the whole root view on or off, for the clip's tree; nothing outside the game.
void setRootInput(const Clip& clip, bool on);
/// Makes `owner`'s child `name` clickable; its click (the handler keyed `handler`) unhooks itself and
/// makes the child unclickable, then runs `act`. A missing child is left alone.
void offerOnce(Clip& owner, const char* name, const std::string& handler, std::function<void()> act);

/// The scene pictures and strip icons that copy a door's state (puzzles/door_mirrors.cpp).
void registerDoorMirrors(CodeClasses& code);
/// The passage door of mv24 and the exit door of mv37 (puzzles/keyed_doors.cpp).
void registerKeyedDoors(CodeClasses& code);
/// The bowl's lid in the examine panel (puzzles/bowl_lid.cpp).
void registerBowlLid(CodeClasses& code);
/// The leaf lock's view, the wheel lock design with the leaves over its key (puzzles/leaf_key.cpp).
void registerLeafKey(CodeClasses& code);
/// The farm lock of mv32, the sequence lock design behind a door and a slot (puzzles/farm_lock.cpp).
void registerFarmLock(CodeClasses& code);

}  // namespace bg
