#pragma once
// The window's sound player: SDL_mixer on the default audio device, each asset loaded once and kept.
// Without an audio device it logs one line and stays silent; the game runs the same either way.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/system/sound.h"

struct Mix_Chunk;

namespace bg {

/// Plays NAME.wav files from the sound folder through SDL_mixer.
class MixerSoundPlayer final : public SoundPlayer {
 public:
  /// Mixer channels opened at start; more are added when every one is busy.
  static constexpr int kInitialChannels = 16;
  /// Channels never grow past this; a play beyond it is dropped with a log line.
  static constexpr int kMaxChannels = 256;

  /// Opens the audio device (initialising SDL's audio part itself); `soundDir` holds the NAME.wav files.
  MixerSoundPlayer(std::string soundDir, LogFn log);
  /// Stops every sound, frees the loaded assets and closes the device.
  ~MixerSoundPlayer() override;
  MixerSoundPlayer(const MixerSoundPlayer&) = delete;
  MixerSoundPlayer& operator=(const MixerSoundPlayer&) = delete;

  bool play(std::string_view name) override;
  void stopAll() override;

  /// True when an audio device is open; false means every play is silent.
  bool hasDevice() const { return open_; }
  /// Number of sounds playing right now.
  int playingCount() const;

 private:
  Mix_Chunk* chunk(std::string_view name);
  int startOnFreeChannel(Mix_Chunk* c);

  std::string dir_;
  LogFn log_;
  bool audioInit_ = false;  // SDL's audio part was initialised by us and must be shut down
  bool open_ = false;
  int channels_ = 0;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // nullptr for a name that failed to load
};

}  // namespace bg
