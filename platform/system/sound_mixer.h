#pragma once
// The sounds playing at once, summed into the audio device's buffer. Every sound is converted once to the
// mixing format (16-bit stereo at 44.1 kHz, the device's as opened), so that the audio callback only adds
// samples: voices summed at their volume, clipped once to 16 bits. The mixer holds no lock; its owner locks
// the audio device around every change while the device runs.
#include <SDL_audio.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/sound_check.h"

namespace bg {

/// Samples of one sound in the mixing format, left and right interleaved.
using MixSamples = std::vector<int16_t>;

/// Rate, sample format and channels the mixer writes: the audio device is opened with exactly these.
inline constexpr int kMixRate = 44100;
inline constexpr SDL_AudioFormat kMixFormat = AUDIO_S16SYS;
inline constexpr int kMixChannels = 2;

/// `sound` converted to the mixing format, or false with `why` set when SDL cannot convert its format.
bool toMixFormat(const DecodedSound& sound, MixSamples* out, std::string* why);

/// Sums the sounds started on it into an output buffer, each from its start to its end, at its volume.
class SoundMixer {
 public:
  /// Sounds that may play at once; a start beyond is refused.
  static constexpr int kMaxVoices = 256;
  /// Volume of a sound at the loudness of its file.
  static constexpr int kFullVolume = 128;

  /// Starts `samples` (kept alive by the caller while it plays) from its beginning at `volume` (0 to
  /// kFullVolume), over whatever already plays. False when every voice is busy.
  bool start(const MixSamples* samples, int volume = kFullVolume);
  /// Ends every sound playing.
  void stopAll() { count_ = 0; }
  /// While paused the output is silence and every sound keeps its place.
  void setPaused(bool paused) { paused_ = paused; }
  /// True between setPaused(true) and setPaused(false).
  bool paused() const { return paused_; }
  /// Sounds started and not yet at their end (paused ones included).
  int playing() const { return count_; }

  /// Writes the next `count` output samples (left and right interleaved) and moves every sound on by as
  /// many; a sound that reaches its end frees its voice.
  void mix(int16_t* out, size_t count);
  /// SDL's audio callback: `mixer` is the SoundMixer, `stream` a buffer of `len` bytes in the mixing format.
  static void SDLCALL callback(void* mixer, Uint8* stream, int len);

 private:
  struct Voice {
    const MixSamples* samples = nullptr;
    size_t at = 0;  // next sample to play
    int volume = kFullVolume;
  };
  // Samples summed at a time, on the stack of the audio thread.
  static constexpr size_t kChunk = 512;

  void mixChunk(int16_t* out, size_t count);

  std::array<Voice, kMaxVoices> voices_{};  // the first count_ play
  int count_ = 0;
  bool paused_ = false;
};

}  // namespace bg
