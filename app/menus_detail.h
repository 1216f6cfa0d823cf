#pragma once
// What the menu clips share: wiring a button and the registration of each file's classes.
#include <string>

#include "platform/clip/assets.h"
#include "platform/clip/clip.h"

namespace bg::menus {

/// `clip` gets the hand pointer and `fn` under `key` for pointer events of `kind`; a missing clip is skipped.
inline void wire(Clip* clip, PointerKind kind, const std::string& key, PointerHandler fn) {
  if (!clip) return;
  clip->setButtonMode(true);
  clip->on(kind, key, std::move(fn));
}

/// The instructions scroller.
void registerScroller(CodeClasses& code);
/// The more-games buttons and panel and the privacy link.
void registerMoreGames(CodeClasses& code);
/// The ok button and the decorations.
void registerMenuDecor(CodeClasses& code);

}  // namespace bg::menus
