#pragma once
// Overlap tests between two clips as they are shown: by bounding rectangles, and by opaque pixels.
#include "platform/clip/clip.h"

namespace bg {

/// True when the bounding rectangles of the two clips' visible content meet in view coordinates.
bool boundsOverlap(const Clip& a, const Clip& b);

/// True when some design pixel of the view is covered by an opaque pixel of both clips' visible content
/// (every picture of each subtree under its world transform, text fields by their box). A hidden clip
/// covers nothing. Pixels are sampled at their centres.
bool pixelsOverlap(const Clip& a, const Clip& b);

}  // namespace bg
