#include "platform/system/mixer_sound.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/system/quoted.h"

namespace bg {
namespace {

// Output format of the device: CD rate, stereo, a buffer short enough that a click follows the tap.
constexpr int kRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

}  // namespace

MixerSoundPlayer::MixerSoundPlayer(std::string soundDir, LogFn log)
    : dir_(std::move(soundDir)), log_(std::move(log)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (log_) log_(std::string("sound off: no audio (") + SDL_GetError() + ")");
    return;
  }
  audioInit_ = true;
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
    if (log_) log_(std::string("sound off: no audio device (") + Mix_GetError() + ")");
    return;
  }
  open_ = true;
  channels_ = Mix_AllocateChannels(kInitialChannels);
}

MixerSoundPlayer::~MixerSoundPlayer() {
  if (open_) Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  if (open_) Mix_CloseAudio();
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
  Mix_Chunk* c = chunk(name);
  if (!c) return false;
  if (startOnFreeChannel(c) < 0) {
    if (log_) log_("sound " + quotedForLog(name) + " not played (" + Mix_GetError() + ")");
    return false;
  }
  return true;
}

void MixerSoundPlayer::stopAll() {
  if (open_) Mix_HaltChannel(-1);
}

int MixerSoundPlayer::playingCount() const { return open_ ? Mix_Playing(-1) : 0; }

}  // namespace bg
