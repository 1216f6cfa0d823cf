/*
 * Converts decoded sounds to one common format and sums those playing into the buffer SDL's audio
 * callback has to fill. Conversion happens before a sound is started, so mixing is plain integer
 * arithmetic. Starting a sound appends a voice to a packed table; each callback advances those
 * voices chunk by chunk and drops the ones that end.
 */
#include "platform/system/sound_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace bg {

bool toMixFormat(const DecodedSound& sound, MixSamples* out, std::string* why) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, sound.format, static_cast<Uint8>(sound.channels), sound.rate, kMixFormat, kMixChannels,
                        kMixRate) < 0) {
    *why = SDL_GetError();
    return false;
  }
  const size_t bytes = sound.samples.size();
  // SDL converts in place, and intermediate steps can outgrow the input, so the buffer needs
  // len_mult times its size.
  std::vector<Uint8> buffer(bytes * static_cast<size_t>(cvt.len_mult));
  std::memcpy(buffer.data(), sound.samples.data(), bytes);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    *why = SDL_GetError();
    return false;
  }
  const size_t converted = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes;
  // Whole frames only: a file's stray last byte would leave the channels out of step.
  const size_t frames = converted / (sizeof(int16_t) * kMixChannels);
  // A frame takes 4 bytes: 4098 converted bytes give 1024 frames, hence 2048 samples.
  out->resize(frames * kMixChannels);
  std::memcpy(out->data(), buffer.data(), out->size() * sizeof(int16_t));
  return true;
}

bool SoundMixer::start(const MixSamples* samples, int volume) {
  if (count_ >= kMaxVoices) return false;
  if (samples->empty()) return true;  // nothing to hear: done as soon as started
  voices_[count_++] = {samples, 0, std::clamp(volume, 0, kFullVolume)};
  return true;
}

void SoundMixer::mix(int16_t* out, size_t count) {
  if (paused_) {
    std::fill(out, out + count, int16_t{0});
    return;
  }
  // 1200 samples are mixed as 512, 512 and 176.
  for (size_t done = 0; done < count; done += kChunk) mixChunk(out + done, std::min(kChunk, count - done));
}

void SoundMixer::mixChunk(int16_t* out, size_t count) {
  std::array<int32_t, kChunk> sum{};
  for (int v = 0; v < count_;) {
    Voice& voice = voices_[v];
    const size_t n = std::min(count, voice.samples->size() - voice.at);
    const int16_t* in = voice.samples->data() + voice.at;
    // 256 full-volume voices sum to at most about 8.4 million, well inside 32 bits, so clipping
    // can wait until the end.
    for (size_t i = 0; i < n; ++i) sum[i] += in[i] * voice.volume / kFullVolume;
    voice.at += n;
    // v stays put here, because the voice moved in has not been mixed into this chunk yet.
    if (voice.at == voice.samples->size()) voice = voices_[--count_];  // ended: the last voice takes its place
    else ++v;
  }
  constexpr int32_t kLow = std::numeric_limits<int16_t>::min(), kHigh = std::numeric_limits<int16_t>::max();
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(std::clamp(sum[i], kLow, kHigh));
}

void SDLCALL SoundMixer::callback(void* mixer, Uint8* stream, int len) {
  static_cast<SoundMixer*>(mixer)->mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / sizeof(int16_t));
}

}  // namespace bg
