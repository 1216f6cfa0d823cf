#pragma once
// Starting SDL's video for the window. The game reads no typed text (keys only), so on X11 the input method
// Xlib opens at the video start gets an empty table of compose sequences instead of parsing the locale's
// several thousand lines, a sizeable share of the start; key presses reach the game as before.

namespace bg {

/// The environment variable that names Xlib's table of compose sequences.
inline constexpr const char* kComposeFileVariable = "XCOMPOSEFILE";

/// SDL_InitSubSystem(SDL_INIT_VIDEO) with the compose table left empty for its duration; the variable is
/// put back as it was afterwards, for the processes the game starts (a link opened in the browser). Returns
/// SDL's result.
int startVideo();

}  // namespace bg
