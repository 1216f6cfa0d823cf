// The browser build reads and writes no PNG: its art is SVG, drawn by the browser itself, and the page has no
// screenshot command. A PNG picture is refused at load with the reason, so it never draws as a blank.
#include "platform/render/png_file.h"

namespace bg {

SurfacePtr decodePng(const std::vector<uint8_t>&, std::string* error) {
  if (error) *error = "the browser build draws SVG pictures only, not PNG";
  return nullptr;
}

bool writePng(SDL_Surface*, const std::string&, std::string* error) {
  if (error) *error = "the browser build writes no PNG files";
  return false;
}

}  // namespace bg
