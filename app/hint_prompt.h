#pragma once
// The walkthrough prompt clip: its yes and no buttons pass the answer to the root's `playVideo`.
#include "platform/clip/assets.h"

namespace bg {

/// Registers the prompt's code class "Symbol2copy17_229".
void registerHintPrompt(CodeClasses& code);

}  // namespace bg
