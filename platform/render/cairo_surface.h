#pragma once
// Cairo image surfaces on the desktop: their ownership, and their pixels turned into the SDL surfaces the
// textures and masks are made from.
#include <cairo.h>

#include <memory>
#include <string>

#include "platform/render/raster.h"

namespace bg {

/// Destroys a cairo surface.
struct CairoFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
/// Owns a cairo surface.
using CairoPtr = std::unique_ptr<cairo_surface_t, CairoFree>;

/// The pixels of the flushed image surface `cs` (ARGB32 premultiplied, or opaque RGB24) as straight-alpha
/// RGBA32. Returns nullptr and sets `error` (when given) on another format or when SDL cannot make the surface.
SurfacePtr straightRgba(cairo_surface_t* cs, std::string* error);

}  // namespace bg
