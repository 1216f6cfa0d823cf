// PNG through cairo's reader and writer (libpng underneath), which the desktop links for its drawing anyway.
#include "platform/render/png_file.h"

#include <cstring>

#include "platform/render/cairo_surface.h"

namespace bg {

namespace {

// The 8-byte signature, then the IHDR chunk's length and type, then its width and height (big-endian).
constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The signature takes 8 bytes and the chunk's length and type 4 each, so the width starts at 16
// and the height at 20; 24 bytes must be present before either is read.
constexpr size_t kWidthAt = 16, kHeaderEnd = 24;

uint32_t bigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The bytes still to read, for cairo's stream reader.
struct Cursor {
  const uint8_t* at;
  size_t left;
};

// Hands over the whole request or fails without moving the cursor: the callback has no way to
// report a short read, so a file cut short ends here as a read error.
cairo_status_t readFrom(void* closure, unsigned char* data, unsigned int length) {
  auto* c = static_cast<Cursor*>(closure);
  if (length > c->left) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, c->at, length);
  c->at += length;
  c->left -= length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

SurfacePtr decodePng(const std::vector<uint8_t>& bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot decode the picture: " + why;
    return SurfacePtr();
  };
  if (bytes.size() < kHeaderEnd || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
    return fail("not a PNG file");
  uint32_t w = bigEndian(&bytes[kWidthAt]), h = bigEndian(&bytes[kWidthAt + 4]);
  if (w == 0 || h == 0) return fail("the PNG has no pixels");
  // Compared unsigned, because a header may claim a side above the range of int, which a cast to
  // int could turn negative and let through.
  if (w > uint32_t(kMaxPictureSide) || h > uint32_t(kMaxPictureSide))
    return fail("the picture is larger than " + std::to_string(kMaxPictureSide) + " pixels");
  // Starts at the signature again; cairo reads everything during the create call, so the cursor
  // may live on the stack.
  Cursor cursor{bytes.data(), bytes.size()};
  CairoPtr cs(cairo_image_surface_create_from_png_stream(&readFrom, &cursor));
  // Cairo reports failure through an error surface instead of a null pointer, so the status is
  // what must be tested.
  if (cairo_surface_status(cs.get()) != CAIRO_STATUS_SUCCESS)
    return fail(std::string("the PNG is damaged or cut short (") +
                cairo_status_to_string(cairo_surface_status(cs.get())) + ")");
  cairo_surface_flush(cs.get());
  std::string why;
  SurfacePtr out = straightRgba(cs.get(), &why);
  if (!out) return fail(why);
  return out;
}

bool writePng(SDL_Surface* s, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Cairo's ARGB32 is SDL's ARGB8888 premultiplied: premultiplied here, copied row by row.
  SurfacePtr argb(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return fail(SDL_GetError());
  CairoPtr cs(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, argb->w, argb->h));
  if (cairo_surface_status(cs.get()) != CAIRO_STATUS_SUCCESS)
    return fail(cairo_status_to_string(cairo_surface_status(cs.get())));
  cairo_surface_flush(cs.get());
  uint8_t* dst = cairo_image_surface_get_data(cs.get());
  int stride = cairo_image_surface_get_stride(cs.get());
  for (int y = 0; y < argb->h; ++y) {
    const auto* in =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch));
    auto* o = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(stride));
    for (int x = 0; x < argb->w; ++x) {
      uint32_t p = in[x], a = p >> 24;
      if (a == 0xFF) {
        o[x] = p;
        continue;
      }
      // Rounds c * a / 255 to the nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. No
      // channel can exceed its alpha (255 gives exactly a), which premultiplied pixels require.
      uint32_t r = (((p >> 16) & 0xFF) * a + 127) / 255, g = (((p >> 8) & 0xFF) * a + 127) / 255;
      uint32_t b = ((p & 0xFF) * a + 127) / 255;
      o[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  // The pixels were changed behind cairo's back; it must be told before it reads them for the
  // file.
  cairo_surface_mark_dirty(cs.get());
  cairo_status_t st = cairo_surface_write_to_png(cs.get(), path.c_str());
  if (st != CAIRO_STATUS_SUCCESS) return fail(std::string("cannot write the PNG: ") + cairo_status_to_string(st));
  return true;
}

}  // namespace bg
