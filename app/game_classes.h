#pragma once
// The game's code classes, registered from one list (app/game_classes.cpp).
#include "platform/clip/code_classes.h"

namespace bg {

/// Registers every code class of the game but the root's own, each under the asset class it extends.
void registerGameClasses(CodeClasses& code);

}  // namespace bg
