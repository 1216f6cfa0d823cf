#pragma once
// The shape a glow is drawn from: a picture's alpha, blurred by repeated box blurs, on white.
#include "platform/render/raster.h"

namespace bg {

/// A blurred copy of a surface's alpha with the margin it grew by on each side.
struct GlowShape {
  SurfacePtr surface;  // RGBA32, white with the blurred alpha
  int padX = 0, padY = 0;
};

/// Blurs the alpha of `src` (RGBA32) `passes` times with boxes `boxW` x `boxH` pixels wide (1 leaves an
/// axis sharp). Returns an empty shape when the surface cannot be made.
GlowShape blurAlpha(const SDL_Surface& src, int boxW, int boxH, int passes);

}  // namespace bg
