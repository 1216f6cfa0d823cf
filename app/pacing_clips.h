#pragma once
// The clips of the advert pacing and the network watch: the two advert countdowns that the holder `nMc`
// runs at its label "adv", and the check clip of the no-network notice.
#include "platform/clip/assets.h"

namespace bg {

/// Registers "Symbol1copy4_8" (100 states, input off, a video advert at its end), "Symbol69copy4_7"
/// (122 states, input on, an interstitial at its end) and the notice's check clip "Symbol6copy6_2".
void registerPacingClips(CodeClasses& code);

}  // namespace bg
