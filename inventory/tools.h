#pragma once
// The tools used several times (hammer, scissors, kettle, fork), the lens, and the items that leave the
// strip for good. These are operations of the root controller, kept here with the inventory; each takes
// the controller it works on. A use takes the tool out of the strip (the drop rule); the clip that reacts
// to the use calls the tool's return once its guard shows the use has not been answered yet.

namespace bg {

class Ads;

/// Hands the hammer back after a use, or removes it after its last; then sets `SizeClue` once the four
/// targets of close-up mv26 have all returned it.
void HammerFun(Ads& ads);
/// Hands the scissors back after a use, or removes them after their last.
void ScissorsFun(Ads& ads);
/// Hands the kettle back after a use, or removes it after its last.
void KettleFun(Ads& ads);
/// Hands the fork back after a use, or removes it after its last.
void ForkFun(Ads& ads);
/// Hands the lens back while it is out on the apple (`lens_hitted`); it has no last use.
void LensFun(Ads& ads);
/// Once-only game set-up: a lens saved while out on the unsolved apple comes back now.
void lensReturnOnEntry(Ads& ads);

/// Removal for good of one item: icons back to their first look, the item's icon parked outside the
/// strip, the item out of the order array and the gap closed.
void HammerTakeFun(Ads& ads);
void ScissorsTakeFun(Ads& ads);
void KettleTakeFun(Ads& ads);
void ForkTakeFun(Ads& ads);
void Book1TakeFun(Ads& ads);
void Apple1TakeFun(Ads& ads);
void LensTakeFun(Ads& ads);
void Bowl3TakeFun(Ads& ads);
void IconboxTakeFun(Ads& ads);

}  // namespace bg
