#pragma once
// The self-contained clips the art places on the menu, the instructions and the final page: the
// instructions scroller, the two more-games buttons and the more-games panel, the privacy-policy link, the
// ok button that ends the app, and the decorations that never catch a tap.
#include "platform/clip/assets.h"

namespace bg {

/// Registers the code classes of the scroller, the more-games buttons and panel, the privacy link, the ok
/// button and the decorations under their class names.
void registerMenuClasses(CodeClasses& code);

}  // namespace bg
