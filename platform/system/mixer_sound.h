#pragma once
// The window's sound player: SDL_mixer on the default audio device, each asset loaded once and kept.
// Without an audio device it logs one line and stays silent; the game runs the same either way.
// SDL's audio thread mixes silence for as long as its device is open, paused or not (tens of wake-ups a
// second), so the device is closed once nothing has played for a while and opened again by the next play,
// before the sound is queued.
#include <SDL_stdinc.h>

#include <cstdint>
#include <optional>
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

  /// How long the device stays open after the last sound ended, so that a burst of clicks opens it once.
  static constexpr Uint32 kCloseAfterMs = 1500;

  /// Starts SDL's audio part (initialising it itself); the device opens at the first play. `soundDir`
  /// holds the NAME.wav files.
  MixerSoundPlayer(std::string soundDir, LogFn log);
  /// Stops every sound, frees the loaded assets and closes the device.
  ~MixerSoundPlayer() override;
  MixerSoundPlayer(const MixerSoundPlayer&) = delete;
  MixerSoundPlayer& operator=(const MixerSoundPlayer&) = delete;

  bool play(std::string_view name) override;
  void stopAll() override;

  std::optional<uint64_t> settleDueMs() const override;
  void settle(uint64_t nowMs) override;

  /// False once it is known that there is no audio device (SDL's audio part did not start, or the device
  /// did not open): every play is then silent.
  bool hasDevice() const { return open_; }
  /// True while the device is open (a sound plays, or one ended less than kCloseAfterMs ago).
  bool deviceRunning() const { return running_; }
  /// Number of sounds playing right now.
  int playingCount() const;

 private:
  Mix_Chunk* chunk(std::string_view name);
  bool startDevice();
  void stopDevice();
  int startOnFreeChannel(Mix_Chunk* c);

  std::string dir_;
  LogFn log_;
  bool audioInit_ = false;  // SDL's audio part was initialised by us and must be shut down
  bool open_ = false;       // a device may be there: not yet refused
  bool running_ = false;    // the device is open now
  int channels_ = 0;
  uint64_t quietSinceMs_ = 0;                           // when settle() last found something playing, or the last play
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // nullptr for a name that failed to load
};

}  // namespace bg
