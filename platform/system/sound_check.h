#pragma once
// Whether a sound asset can be heard: decoded when the assets load, so a file that does not decode stops the
// start instead of staying silent when it is first played. What it decodes is kept for the sound player.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bg {

/// A sound asset as its WAV file holds it: SDL's sample format, the channels, the rate and the samples.
struct DecodedSound {
  uint16_t format = 0;  // an SDL_AudioFormat
  int channels = 0;
  int rate = 0;
  std::vector<uint8_t> samples;
};

/// The decoded sound assets by name (the file's name without ".wav").
using SoundBank = std::map<std::string, DecodedSound, std::less<>>;

/// Decodes the sound file at `path` into `sound`. Returns why it cannot be played (missing, not a regular
/// file, too large, or not a WAV file that decodes), or "" when it can.
std::string decodeSoundFile(const std::string& path, DecodedSound* sound);

}  // namespace bg
