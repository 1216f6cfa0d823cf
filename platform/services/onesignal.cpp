/*
 * Maps a push kind to a fixed word; the view points at a string literal, so it stays valid.
 */
#include "platform/services/onesignal.h"

namespace bg {

std::string_view pushKindName(PushKind kind) { return kind == PushKind::Opened ? "opened" : "received"; }

}  // namespace bg
