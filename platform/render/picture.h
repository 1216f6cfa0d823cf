#pragma once
// A picture asset (SVG or PNG) with its size in design pixels and a 1-bit opacity mask built once at load.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bg {

/// Alpha at or above this (0..255) counts as an opaque pixel for hit and overlap tests.
inline constexpr uint8_t kOpaqueAlpha = 128;

/// One bit a design pixel, row by row.
class AlphaMask {
 public:
  AlphaMask() = default;
  AlphaMask(int w, int h) : w_(w), h_(h), stride_((w + 63) / 64), bits_(size_t(stride_) * h, 0) {}
  /// Size in pixels.
  int width() const { return w_; }
  int height() const { return h_; }
  /// 64-bit words in one row; bits past the width are zero.
  int stride() const { return stride_; }
  /// The words of row `y` (0 <= y < height), bit x % 64 of word x / 64 for column x.
  const uint64_t* row(int y) const { return bits_.data() + size_t(y) * stride_; }
  /// Whether pixel (x, y) is opaque; false outside the mask.
  bool at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return false;
    return (bits_[size_t(y) * stride_ + x / 64] >> (x % 64)) & 1u;
  }
  /// Marks pixel (x, y), which must lie inside, opaque.
  void set(int x, int y) { bits_[size_t(y) * stride_ + x / 64] |= uint64_t(1) << (x % 64); }
  /// The words of row `y` for writing; bits past the width must stay zero.
  uint64_t* row(int y) { return bits_.data() + size_t(y) * stride_; }

 private:
  int w_ = 0, h_ = 0, stride_ = 0;
  std::vector<uint64_t> bits_;
};

/// A picture file decoded once: its size, its mask and its bytes for rasterising at any scale.
class Picture {
 public:
  /// Loads `path`; on failure returns nullptr and sets `error` to a one-line reason.
  static std::shared_ptr<Picture> load(const std::string& path, std::string* error);
  /// Loads the PNG at `path` as an SVG of design size `w` x `h` pre-rasterised at `density` pixels a design
  /// pixel: drawn and hit-tested at the design size. Only the PNG's header is read now, its pixel size
  /// checked against the design size at that density; the pixels are decoded when first drawn or tested.
  /// On failure returns nullptr and sets `error` to a one-line reason naming the file.
  static std::shared_ptr<Picture> loadRaster(const std::string& path, double w, double h, double density,
                                             std::string* error);

  /// The file it was loaded from.
  const std::string& path() const { return path_; }
  /// Whether it is vector art, rasterised again for each output scale.
  bool isSvg() const { return svg_; }
  /// Size in design pixels.
  double width() const { return w_; }
  double height() const { return h_; }
  /// Opaque pixels at design size, one bit each. Built on first use (a hit or overlap test) from a
  /// rasterisation at design size, unless a drawing has already given one (`takeMaskFrom`).
  const AlphaMask& mask() const {
    if (!maskBuilt_) buildMask();
    return mask_;
  }
  /// Opacity at local design coordinates measured from the picture's top-left corner.
  bool opaqueAt(double lx, double ly) const {
    if (lx < 0 || ly < 0 || lx >= w_ || ly >= h_) return false;
    return mask().at(int(lx), int(ly));
  }
  /// Builds the mask from a rasterisation made for drawing (`scale` output pixels a design pixel, RGBA32),
  /// so a picture is rasterised once for both; does nothing once the mask exists.
  void takeMaskFrom(const SDL_Surface& raster, double scale) const;
  /// The file's bytes, kept for rasterising again at another scale. A pre-rasterised picture reads them on
  /// first use (empty if the file can no longer be read, which then draws as a failed picture).
  const std::vector<uint8_t>& bytes() const {
    if (!bytesRead_) readBytes();
    return bytes_;
  }

 private:
  std::string path_;
  bool svg_ = false;
  double w_ = 0, h_ = 0;
  void buildMask() const;
  void readBytes() const;
  // The mask is derived lazily: rasterising every picture at start-up would cost most of the start time.
  mutable AlphaMask mask_;
  mutable bool maskBuilt_ = false;
  // Pre-rasterised pictures are read when first drawn: at 3x the art is three times larger than the SVG
  // files, and most of it is not on the first screen.
  mutable std::vector<uint8_t> bytes_;
  mutable bool bytesRead_ = true;
};

}  // namespace bg
