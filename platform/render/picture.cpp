#include "platform/render/picture.h"

#include <cctype>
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
  // The mask comes from a rasterisation at the picture's own size: one design pixel a pixel.
  SurfacePtr img = rasterise(bytes, pic->svg_, 0, &why);
  if (!img) return fail(why);
  double w = img->w, h = img->h;
  if (pic->svg_) svgSize(bytes, &w, &h);
  pic->w_ = w;
  pic->h_ = h;
  pic->mask_ = AlphaMask(img->w, img->h);
  const auto* pixels = static_cast<const uint8_t*>(img->pixels);
  for (int y = 0; y < img->h; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(img->pitch);
    for (int x = 0; x < img->w; ++x)
      if (row[x * 4 + 3] >= kOpaqueAlpha) pic->mask_.set(x, y);
  }
  pic->bytes_ = std::move(bytes);
  return pic;
}

}  // namespace bg
