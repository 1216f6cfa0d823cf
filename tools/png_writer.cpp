#include "tools/png_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace bg {

namespace {

constexpr uint8_t kColourRgb = 2, kColourRgba = 6;
constexpr int kFilters = 5;  // none, sub, up, average, Paeth
constexpr uint8_t kFilterNone = 0, kFilterUp = 2;

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void chunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
  put32(out, uint32_t(size));
  size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  put32(out, uint32_t(libdeflate_crc32(0, out.data() + at, size + 4)));
}

// Written without branches, so the row loop vectorises.
int paeth(int a, int b, int c) {
  int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  int bOrC = pb <= pc ? b : c;
  return pa <= pb && pa <= pc ? a : bOrC;
}

// How far a filtered byte, read as signed, lies from zero.
int cost(uint8_t v) { return v < 128 ? v : 256 - v; }

// Row `cur` filtered with each of the five filters against the row above `prev` (zeros for the first),
// `bpp` bytes a pixel; `sums` gets each filter's cost.
void filterRow(const uint8_t* cur, const uint8_t* prev, size_t n, int bpp,
               std::array<std::vector<uint8_t>, kFilters>& rows, std::array<uint64_t, kFilters>& sums) {
  sums.fill(0);
  uint8_t* out[kFilters] = {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data(), rows[4].data()};
  auto one = [&](size_t i, int a, int b, int c) {
    uint8_t v[kFilters] = {cur[i], uint8_t(cur[i] - a), uint8_t(cur[i] - b), uint8_t(cur[i] - (a + b) / 2),
                           uint8_t(cur[i] - paeth(a, b, c))};
    for (int f = 0; f < kFilters; ++f) out[f][i] = v[f], sums[f] += cost(v[f]);
  };
  size_t first = std::min(n, size_t(bpp));
  for (size_t i = 0; i < first; ++i) one(i, 0, prev[i], 0);
  for (size_t i = first; i < n; ++i) one(i, cur[i - bpp], prev[i], prev[i - bpp]);
}

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

std::vector<uint8_t> encodePng(const SDL_Surface& s, int level, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::vector<uint8_t>();
  };
  if (s.format->format != SDL_PIXELFORMAT_RGBA32) return fail("the surface is not RGBA32");
  if (s.w <= 0 || s.h <= 0) return fail("the surface has no pixels");
  const auto* pixels = static_cast<const uint8_t*>(s.pixels);
  auto rowAt = [&](int y) { return pixels + size_t(y) * size_t(s.pitch); };

  // An opaque picture (a backdrop) is stored without its alpha: a quarter fewer bytes, the same pixels.
  bool opaque = true;
  for (int y = 0; y < s.h && opaque; ++y)
    for (int x = 0; x < s.w && opaque; ++x) opaque = rowAt(y)[x * 4 + 3] == 0xFF;
  int bpp = opaque ? 3 : 4;
  size_t rowBytes = size_t(s.w) * size_t(bpp);

  // Each row as stored: its filter's byte, then the filtered bytes. The filter kept is the one whose bytes,
  // read as signed, sum smallest: it leaves the most runs of small values for deflate.
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * size_t(s.h));
  std::vector<uint8_t> cur(rowBytes), prev(rowBytes, 0);
  std::array<std::vector<uint8_t>, kFilters> rows;
  for (auto& r : rows) r.resize(rowBytes);
  for (int y = 0; y < s.h; ++y) {
    const uint8_t* in = rowAt(y);
    if (opaque) {
      for (int x = 0; x < s.w; ++x)
        for (int k = 0; k < 3; ++k) cur[size_t(x) * 3 + k] = in[x * 4 + k];
    } else {
      std::copy(in, in + rowBytes, cur.begin());
    }
    // A row like the one above (the clear margins of a picture) is all zeros under the "up" filter, and a
    // clear row is zeros unfiltered: one long run of zeros for deflate.
    if (std::equal(cur.begin(), cur.end(), prev.begin())) {
      bool clear = std::all_of(cur.begin(), cur.end(), [](uint8_t v) { return v == 0; });
      raw.push_back(clear ? kFilterNone : kFilterUp);
      raw.insert(raw.end(), rowBytes, 0);
      std::swap(cur, prev);
      continue;
    }
    std::array<uint64_t, kFilters> sums;
    filterRow(cur.data(), prev.data(), rowBytes, bpp, rows, sums);
    int best = int(std::min_element(sums.begin(), sums.end()) - sums.begin());
    raw.push_back(uint8_t(best));
    raw.insert(raw.end(), rows[best].begin(), rows[best].end());
    std::swap(cur, prev);
  }

  std::unique_ptr<libdeflate_compressor, CompressorFree> z(
      libdeflate_alloc_compressor(std::clamp(level, kMinPngLevel, kMaxPngLevel)));
  if (!z) return fail("cannot allocate a compressor");
  std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(z.get(), raw.size()));
  size_t packedSize = libdeflate_zlib_compress(z.get(), raw.data(), raw.size(), packed.data(), packed.size());
  if (packedSize == 0) return fail("cannot compress the picture");

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put32(header, uint32_t(s.w));
  put32(header, uint32_t(s.h));
  // 8 bits a channel, deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, opaque ? kColourRgb : kColourRgba, 0, 0, 0});
  chunk(out, "IHDR", header.data(), header.size());
  chunk(out, "IDAT", packed.data(), packedSize);
  chunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace bg
