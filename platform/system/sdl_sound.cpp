#include "platform/system/sdl_sound.h"

#include <SDL.h>

#include "platform/system/quoted.h"

namespace bg {
namespace {

// Frames of the device's buffer: short enough that a click follows the tap.
constexpr Uint16 kBufferFrames = 1024;

}  // namespace

class SdlSoundPlayer::Locked {
 public:
  explicit Locked(SDL_AudioDeviceID device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~Locked() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

SdlSoundPlayer::SdlSoundPlayer(SoundBank sounds, std::string soundDir, LogFn log)
    : decoded_(std::move(sounds)), dir_(std::move(soundDir)), log_(std::move(log)) {
  // Only SDL's audio part starts here: the device opens at the first play, so that the start of the game
  // does not wait for it.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (log_) log_(std::string("sound off: no audio (") + SDL_GetError() + ")");
    return;
  }
  audioInit_ = true;
  open_ = true;
}

SdlSoundPlayer::~SdlSoundPlayer() {
  stopDevice();
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundPlayer::startDevice() {
  if (device_) return true;
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = kMixFormat;
  want.channels = kMixChannels;
  want.samples = kBufferFrames;
  want.callback = SoundMixer::callback;
  want.userdata = &mixer_;
  // No change allowed: SDL converts for a device that wants another format, so the mixer's is the device's.
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    // Said once: the game goes on silent.
    if (log_) log_(std::string("sound off: no audio device (") + SDL_GetError() + ")");
    open_ = false;
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  quietSinceMs_ = SDL_GetTicks64();
  return true;
}

void SdlSoundPlayer::stopDevice() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // waits for the audio thread: the mixer is ours alone again
  device_ = 0;
}

std::optional<uint64_t> SdlSoundPlayer::settleDueMs() const {
  if (!device_) return std::nullopt;
  return quietSinceMs_ + kCloseAfterMs;
}

void SdlSoundPlayer::settle(uint64_t nowMs) {
  if (!device_) return;
  bool audible = false;
  {
    Locked lock(device_);
    audible = mixer_.playing() > 0 && !mixer_.paused();
  }
  if (audible) {
    quietSinceMs_ = nowMs;
    return;
  }
  // Held sounds keep their place in the mixer while the device is closed; coming back opens it again.
  if (nowMs >= quietSinceMs_ + kCloseAfterMs) stopDevice();
}

const MixSamples* SdlSoundPlayer::samples(std::string_view name) {
  std::string key(name);
  if (auto it = mixed_.find(key); it != mixed_.end()) return it->second.get();
  std::unique_ptr<MixSamples> mixed;
  auto found = soundFile(dir_, name).empty() ? decoded_.end() : decoded_.find(key);
  if (found == decoded_.end()) {
    if (log_) log_("sound " + quotedForLog(name) + " not found in " + dir_);
  } else {
    mixed = std::make_unique<MixSamples>();
    std::string why;
    if (!toMixFormat(found->second, mixed.get(), &why)) {
      if (log_) log_("sound " + quotedForLog(name) + " cannot be mixed (" + why + ")");
      mixed.reset();
    }
    decoded_.erase(found);  // converted once: the file's form is no longer needed
  }
  return mixed_.emplace(std::move(key), std::move(mixed)).first->second.get();
}

bool SdlSoundPlayer::play(std::string_view name) {
  // The device first, so that a missing one is said before any sound's fault.
  if (!open_ || !startDevice()) return false;
  quietSinceMs_ = SDL_GetTicks64();
  const MixSamples* s = samples(name);
  if (!s) return false;
  bool started = false;
  {
    Locked lock(device_);
    started = mixer_.start(s);
  }
  if (!started && log_) log_("sound " + quotedForLog(name) + " not played (every channel busy)");
  return started;
}

void SdlSoundPlayer::stopAll() {
  Locked lock(device_);
  mixer_.stopAll();
}

void SdlSoundPlayer::setPaused(bool paused) {
  bool held = false;
  {
    Locked lock(device_);
    mixer_.setPaused(paused);
    held = mixer_.playing() > 0;
  }
  // Back with sounds held: the device may have closed meanwhile.
  if (!paused && held && open_ && startDevice()) quietSinceMs_ = SDL_GetTicks64();
}

int SdlSoundPlayer::playingCount() const {
  Locked lock(device_);
  return mixer_.playing();
}

}  // namespace bg
