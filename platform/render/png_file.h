#pragma once
// PNG files read into and written from SDL surfaces.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/raster.h"

namespace bg {

/// Decodes PNG `bytes` to an RGBA32 surface (straight alpha) at the image's own size; a side beyond
/// kMaxPictureSide is refused before decoding. Returns nullptr and sets `error` on failure.
SurfacePtr decodePng(const std::vector<uint8_t>& bytes, std::string* error);

/// Writes `s` (any pixel format SDL converts from) to the PNG file `path`. False with `error` set on failure.
bool writePng(SDL_Surface* s, const std::string& path, std::string* error);

}  // namespace bg
