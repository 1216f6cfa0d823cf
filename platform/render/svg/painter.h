#pragma once
// Paints a parsed SVG drawing with cairo.
#include <cairo.h>

#include "platform/render/svg/document.h"

namespace bg::svg {

/// Changes whenever the painter draws the same drawing differently.
inline constexpr int kPainterRevision = 1;

/// Paints `doc` onto `cr`, its view box fitted whole and centred into a `width` x `height` pixel viewport at
/// the origin of `cr`'s current user space (SVG's default preserveAspectRatio).
void paintSvg(cairo_t* cr, const Document& doc, double width, double height);

}  // namespace bg::svg
