#pragma once
// The page's canvas as a frame that lasts: its WebGL drawing buffer is kept from one frame to the next, so a
// frame draws only the rectangles it changed straight onto it, and nothing copies the whole view each frame.
// A context the browser dropped (it may, short of memory or after a GPU reset) is asked back; when it returns,
// the game hears SDL_RENDER_DEVICE_RESET and draws its whole view again on a new renderer.

#include <SDL.h>

namespace bg {

/// Makes the WebGL context created on the page's canvas from now on keep its drawing buffer between frames,
/// and watches the canvas for a lost and restored context. Call before the renderer is created.
void keepCanvasPixels();

/// Whether the current WebGL context keeps its drawing buffer from one frame to the next.
bool canvasKeepsPixels();

/// Destroys an SDL renderer drawing on the page's canvas, leaving SDL's own touch and mouse handlers on it.
void destroyCanvasRenderer(SDL_Renderer* r);

}  // namespace bg
