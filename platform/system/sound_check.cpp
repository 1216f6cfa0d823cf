#include "platform/system/sound_check.h"

#include <SDL.h>

#include "platform/core/asset_file.h"

namespace bg {

namespace {

// Longest sound file read: minutes of CD-quality sound, far beyond a click.
constexpr size_t kMaxSoundBytes = size_t(64) << 20;

}  // namespace

std::string decodeSoundFile(const std::string& path, DecodedSound* sound) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!readAssetFile(path, kMaxSoundBytes, &bytes, &why)) return why;
  if (bytes.empty()) return "is empty";
  // SDL's own WAV decoder; it needs no initialised subsystem.
  SDL_AudioSpec format{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!SDL_LoadWAV_RW(rw, 1, &format, &samples, &length)) return std::string("does not decode: ") + SDL_GetError();
  sound->format = format.format;
  sound->channels = format.channels;
  sound->rate = format.freq;
  sound->samples.assign(samples, samples + length);
  SDL_FreeWAV(samples);
  return length == 0 ? "holds no sound" : "";
}

}  // namespace bg
