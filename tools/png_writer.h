#pragma once
// A PNG encoder for the art tool: 8-bit RGBA (RGB when every pixel is opaque), each row's filter chosen
// by the usual minimum-sum heuristic, the whole image deflated by libdeflate. Thread-safe: each call owns
// its compressor.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bg {

/// Compression levels libdeflate takes (1 fastest .. 12 smallest).
inline constexpr int kMinPngLevel = 1, kMaxPngLevel = 12;

/// The bytes of a PNG file holding `s` (SDL_PIXELFORMAT_RGBA32) exactly, deflated at `level`. Empty with
/// `error` set on failure.
std::vector<uint8_t> encodePng(const SDL_Surface& s, int level, std::string* error);

}  // namespace bg
