#pragma once
// The splash screen's loader clip: asks for the first video advert, preloads an interstitial, waits, plays
// its animation, shows the interstitial near the end and moves the root view to the menu.
#include "platform/clip/assets.h"

namespace bg {

/// Registers the loader's code class "Symbol3copy5_1".
void registerLoader(CodeClasses& code);

}  // namespace bg
