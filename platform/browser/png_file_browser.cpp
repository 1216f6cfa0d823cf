// PNG in the browser build through SDL_image (its bundled PNG reader and writer): the page has no cairo.
#include <SDL_image.h>

#include "platform/render/png_file.h"

namespace bg {

SurfacePtr decodePng(const std::vector<uint8_t>& bytes, std::string* error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SurfacePtr s(rw ? IMG_Load_RW(rw, 1) : nullptr);
  if (!s && error) *error = std::string("cannot decode the picture: ") + IMG_GetError();
  return s;
}

bool writePng(SDL_Surface* s, const std::string& path, std::string* error) {
  if (IMG_SavePNG(s, path.c_str()) == 0) return true;
  if (error) *error = IMG_GetError();
  return false;
}

}  // namespace bg
