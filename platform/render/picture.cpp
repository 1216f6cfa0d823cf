#include "platform/render/picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/render/raster.h"

namespace bg {

namespace {

bool endsWithSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".svg";
}

}  // namespace

std::shared_ptr<Picture> Picture::load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return std::shared_ptr<Picture>();
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot open the file");
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) > kMaxPictureBytes && !ec) return fail("the file is too large");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fail("cannot read the file");

  auto pic = std::make_shared<Picture>();
  pic->path_ = path;
  pic->svg_ = endsWithSvg(path);
  std::string why;
  double w = 0, h = 0;
  if (pic->svg_ && svgSize(bytes, &w, &h)) {
    // The size is in the root element: nothing is rasterised now. Parsing and rasterising every picture
    // at start-up would take most of the start time; the first drawing or hit test does it (a test
    // rasterises every shipped picture, so a broken file is caught before it ships).
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return fail("the picture's size is out of range");
  } else {
    SurfacePtr img = rasterise(bytes, pic->svg_, 0, &why);
    if (!img) return fail(why);
    w = img->w, h = img->h;
    pic->takeMaskFrom(*img, 1.0);
  }
  pic->w_ = w;
  pic->h_ = h;
  pic->bytes_ = std::move(bytes);
  return pic;
}

void Picture::buildMask() const {
  // An SVG's mask comes from the rasteriser's alpha directly: no RGBA surface is made for it.
  AlphaMask m;
  if (svg_ && svgMask(bytes_, &m, nullptr) && m.width() == std::max(1, int(std::lround(w_))) &&
      m.height() == std::max(1, int(std::lround(h_)))) {
    mask_ = std::move(m);
    maskBuilt_ = true;
    return;
  }
  SurfacePtr img = rasterise(bytes_, svg_, 0, nullptr);
  if (img) takeMaskFrom(*img, 1.0);
  maskBuilt_ = true;  // a picture that cannot be rasterised again has no opaque pixels
}

void Picture::takeMaskFrom(const SDL_Surface& raster, double scale) const {
  if (maskBuilt_ || scale <= 0) return;
  int mw = std::max(1, int(std::lround(w_ > 0 ? w_ : raster.w / scale)));
  int mh = std::max(1, int(std::lround(h_ > 0 ? h_ : raster.h / scale)));
  mask_ = AlphaMask(mw, mh);
  const auto* pixels = static_cast<const uint8_t*>(raster.pixels);
  // Each design pixel takes the alpha of the raster pixel under its centre.
  for (int y = 0; y < mh; ++y) {
    int ry = std::min(raster.h - 1, int((y + 0.5) * scale));
    const uint8_t* row = pixels + size_t(ry) * size_t(raster.pitch);
    for (int x = 0; x < mw; ++x) {
      int rx = std::min(raster.w - 1, int((x + 0.5) * scale));
      if (row[rx * 4 + 3] >= kOpaqueAlpha) mask_.set(x, y);
    }
  }
  maskBuilt_ = true;
}

}  // namespace bg
