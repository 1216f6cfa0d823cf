#include "platform/system/mixer_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/system/quoted.h"

namespace bg {
namespace {

// Output format of the device: CD rate, stereo, a buffer short enough that a click follows the tap.
constexpr int kRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

}  // namespace

MixerSoundPlayer::MixerSoundPlayer(std::string soundDir, LogFn log) : dir_(std::move(soundDir)), log_(std::move(log)) {
  // Only SDL's audio part starts here: the device opens at the first play, so that the start of the game
  // does not wait for it.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (log_) log_(std::string("sound off: no audio (") + SDL_GetError() + ")");
    return;
  }
  audioInit_ = true;
  open_ = true;
  channels_ = kInitialChannels;
}

MixerSoundPlayer::~MixerSoundPlayer() {
  stopDevice();
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerSoundPlayer::startDevice() {
  if (running_) return true;
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) return false;
  running_ = true;
  channels_ = Mix_AllocateChannels(channels_);
  quietSinceMs_ = SDL_GetTicks64();
  return true;
}

void MixerSoundPlayer::stopDevice() {
  if (!running_) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  running_ = false;
}

std::optional<uint64_t> MixerSoundPlayer::settleDueMs() const {
  if (!running_) return std::nullopt;
  return quietSinceMs_ + kCloseAfterMs;
}

void MixerSoundPlayer::settle(uint64_t nowMs) {
  if (!running_) return;
  if (Mix_Playing(-1) > 0) {
    quietSinceMs_ = nowMs;
    return;
  }
  if (nowMs >= quietSinceMs_ + kCloseAfterMs) stopDevice();
}

Mix_Chunk* MixerSoundPlayer::chunk(std::string_view name) {
  std::string key(name);
  if (auto it = chunks_.find(key); it != chunks_.end()) return it->second;
  std::string file = soundFile(dir_, name);
  Mix_Chunk* c = file.empty() ? nullptr : Mix_LoadWAV(file.c_str());
  if (!c && log_) log_("sound " + quotedForLog(name) + " not found in " + dir_);
  chunks_.emplace(std::move(key), c);
  return c;
}

int MixerSoundPlayer::startOnFreeChannel(Mix_Chunk* c) {
  int channel = Mix_PlayChannel(-1, c, 0);
  // Every channel busy: double them (up to the cap) and try again, so overlapping clicks are never cut.
  while (channel < 0 && channels_ < kMaxChannels && Mix_Playing(-1) >= channels_) {
    int grown = Mix_AllocateChannels(std::clamp(channels_ * 2, 1, kMaxChannels));
    if (grown <= channels_) break;  // the mixer could not add any
    channels_ = grown;
    channel = Mix_PlayChannel(-1, c, 0);
  }
  return channel;
}

bool MixerSoundPlayer::play(std::string_view name) {
  if (!open_) return false;
  // The device first: a sound is loaded in the format of the open device. A device that cannot be opened
  // is said once, and the game goes on silent.
  if (!startDevice()) {
    if (log_) log_(std::string("sound off: no audio device (") + Mix_GetError() + ")");
    open_ = false;
    return false;
  }
  quietSinceMs_ = SDL_GetTicks64();
  Mix_Chunk* c = chunk(name);
  if (!c) return false;
  if (startOnFreeChannel(c) < 0) {
    if (log_) log_("sound " + quotedForLog(name) + " not played (" + Mix_GetError() + ")");
    return false;
  }
  return true;
}

void MixerSoundPlayer::stopAll() {
  if (running_) Mix_HaltChannel(-1);
}

int MixerSoundPlayer::playingCount() const { return running_ ? Mix_Playing(-1) : 0; }

}  // namespace bg
