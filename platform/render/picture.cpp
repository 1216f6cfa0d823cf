#include "platform/render/picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/core/asset_file.h"
#include "platform/render/raster.h"

namespace bg {

namespace {

bool endsWithSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".svg";
}

// Reads a whole file of at most kMaxPictureBytes; false with a reason.
bool readPictureFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
  return readAssetFile(path, kMaxPictureBytes, bytes, why);
}

// Bytes of an SVG's start read at load for its size: the root element's attributes come first.
constexpr size_t kSvgHeadBytes = 1024;
// Bytes of an SVG's end read at load to see that its root element is closed.
constexpr size_t kSvgTailBytes = 256;

constexpr size_t kPngHeaderBytes = 24;  // signature 8, chunk length 4, "IHDR" 4, width 4, height 4
// The chunk that ends every PNG: length 0, "IEND", its CRC. A file cut short anywhere lacks it at its end.
constexpr uint8_t kPngEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

// True when an SVG document ends with its root element closed: the last tag is "</svg>" (a prefix and
// whitespace allowed), or the root closes itself. A file cut short ends inside an element or before the root's
// end. The whole document is parsed only when the picture is first drawn, which would be too late to refuse it.
bool svgEndsWhole(const std::vector<uint8_t>& b) {
  size_t end = b.size();
  while (end > 0 && std::isspace(b[end - 1])) --end;
  if (end == 0 || b[end - 1] != '>') return false;
  const std::string_view text(reinterpret_cast<const char*>(b.data()), end);
  const size_t open = text.rfind('<');
  if (open == std::string_view::npos) return false;
  const std::string_view tag = text.substr(open);
  if (tag.starts_with("</")) {
    const size_t colon = tag.find(':');
    const std::string_view local = colon == std::string_view::npos ? tag.substr(2) : tag.substr(colon + 1);
    return local.substr(0, 3) == "svg" && (local.size() == 4 || std::isspace(static_cast<unsigned char>(local[3])));
  }
  // A root element that closes itself: the last tag is also the first element's.
  return tag.ends_with("/>") && text.find("<svg") == open;
}

// Width and height from a PNG's header (its signature, then the IHDR chunk first, as the format requires).
bool pngSize(const std::vector<uint8_t>& b, uint32_t* w, uint32_t* h) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < kPngHeaderBytes || !std::equal(kSignature, kSignature + 8, b.begin())) return false;
  if (!std::equal(b.begin() + 12, b.begin() + 16, "IHDR")) return false;
  auto big = [&](size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
  };
  *w = big(16), *h = big(20);
  return true;
}

}  // namespace

std::shared_ptr<Picture> Picture::loadRaster(const std::string& path, double w, double h, double density,
                                             std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return std::shared_ptr<Picture>();
  };
  if (!(w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide))
    return fail("the picture's size is out of range");
  if (!(density > 0)) return fail("the density must be positive");
  std::vector<uint8_t> header, trailer;
  size_t size = 0;
  std::string why;
  if (!readAssetEnds(path, kMaxPictureBytes, kPngHeaderBytes, sizeof kPngEnd, &header, &trailer, &size, &why))
    return fail(why);
  uint32_t pw = 0, ph = 0;
  if (!pngSize(header, &pw, &ph)) return fail("not a PNG file");
  // The pixels are decoded at the first drawing; a file cut short would then draw as nothing.
  if (size < kPngHeaderBytes + sizeof kPngEnd || !std::equal(trailer.begin(), trailer.end(), kPngEnd))
    return fail("the PNG file is cut short (it does not end with its IEND chunk)");
  int ew = 0, eh = 0;
  svgPixelSize(w, h, density, &ew, &eh);
  // Off by one at most: a picture whose design size was rounded from the rasteriser's own.
  if (std::abs(double(pw) - ew) > 1 || std::abs(double(ph) - eh) > 1) {
    std::ostringstream out;
    out << "the picture is " << pw << "x" << ph << " pixels, not the " << ew << "x" << eh << " of its design size " << w
        << "x" << h << " at " << density << "x";
    return fail(out.str());
  }
  auto pic = std::make_shared<Picture>();
  pic->path_ = path;
  pic->w_ = w;
  pic->h_ = h;
  pic->bytesRead_ = false;
  return pic;
}

void Picture::readBytes() const {
  std::string why;
  if (!readPictureFile(path_, &bytes_, &why)) bytes_.clear();
  bytesRead_ = true;
}

std::shared_ptr<Picture> Picture::load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return std::shared_ptr<Picture>();
  };
  auto pic = std::make_shared<Picture>();
  pic->path_ = path;
  pic->svg_ = endsWithSvg(path);
  // Refused at load rather than drawn as a blank on some screen later.
  if (pic->svg_ && !kSvgRaster) return fail(kNoSvgRaster);
  std::vector<uint8_t> bytes;
  std::string why;
  double w = 0, h = 0;
  // An SVG's size is in its root element: only the file's start (for the size) and its end (to refuse a file
  // cut short) are read now, and nothing is rasterised. Reading, parsing and rasterising every picture at
  // start-up would take most of the start time; the first drawing or hit test reads the rest (a test
  // rasterises every shipped picture, so a broken file is caught before it ships).
  if (pic->svg_) {
    std::vector<uint8_t> end;
    size_t size = 0;
    if (!readAssetEnds(path, kMaxPictureBytes, kSvgHeadBytes, kSvgTailBytes, &bytes, &end, &size, &why))
      return fail(why);
    // A file no longer than its head is whole in `bytes`, where a root that closes itself is found too.
    if (!svgEndsWhole(size <= kSvgHeadBytes ? bytes : end)) {
      return fail("the SVG file is cut short (its root element is not closed)");
    }
  }
  if (pic->svg_ && svgSize(bytes, &w, &h)) {
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
      return fail("the picture's size is out of range");
    bytes.clear();
    pic->bytesRead_ = false;
  } else {
    if (!readPictureFile(path, &bytes, &why)) return fail(why);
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
  if (svg_ && svgMask(bytes(), &m, nullptr) && m.width() == std::max(1, int(std::lround(w_))) &&
      m.height() == std::max(1, int(std::lround(h_)))) {
    mask_ = std::move(m);
    maskBuilt_ = true;
    return;
  }
  // A pre-rasterised picture holds more pixels than its design size: the mask samples them at that density.
  SurfacePtr img = rasterise(bytes(), svg_, 0, nullptr);
  if (img) takeMaskFrom(*img, svg_ ? 1.0 : img->w / w_);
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
