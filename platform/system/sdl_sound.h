#pragma once
// The window's sound player: the decoded sound assets mixed by our own mixer (sound_mixer.h) on SDL's default
// audio device, each converted to the mixing format at its first play and kept. Without an audio device it
// logs one line and stays silent; the game runs the same either way.
// SDL's audio thread runs for as long as its device is open (tens of wake-ups a second), so the device is
// opened by the first play, before the sound starts, and closed once nothing has played for a while.
#include <SDL_audio.h>
#include <SDL_stdinc.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/system/sound.h"
#include "platform/system/sound_check.h"
#include "platform/system/sound_mixer.h"

namespace bg {

/// Plays the decoded NAME.wav files of the sound folder on SDL's audio device.
class SdlSoundPlayer final : public SoundPlayer {
 public:
  /// How long the device stays open after the last sound ended, so that a burst of clicks opens it once.
  static constexpr Uint32 kCloseAfterMs = 1500;

  /// Starts SDL's audio part (initialising it itself); the device opens at the first play. `sounds` are the
  /// decoded files of `soundDir`, the folder named in log lines.
  SdlSoundPlayer(SoundBank sounds, std::string soundDir, LogFn log);
  /// Stops every sound and closes the device.
  ~SdlSoundPlayer() override;
  SdlSoundPlayer(const SdlSoundPlayer&) = delete;
  SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

  bool play(std::string_view name) override;
  void stopAll() override;

  std::optional<uint64_t> settleDueMs() const override;
  void settle(uint64_t nowMs) override;

  /// The app went to the background (true) or came back (false): sounds hold their place until it is back.
  void setPaused(bool paused);

  /// False once it is known that there is no audio device (SDL's audio part did not start, or the device
  /// did not open): every play is then silent.
  bool hasDevice() const { return open_; }
  /// True while the device is open (a sound plays, or one ended less than kCloseAfterMs ago).
  bool deviceRunning() const { return device_ != 0; }
  /// Number of sounds playing right now (held ones included).
  int playingCount() const;

 private:
  // The mixer locked against the audio callback for the life of the guard (while the device is open).
  class Locked;

  const MixSamples* samples(std::string_view name);
  bool startDevice();
  void stopDevice();

  SoundBank decoded_;
  std::string dir_;
  LogFn log_;
  bool audioInit_ = false;        // SDL's audio part was initialised by us and must be shut down
  bool open_ = false;             // a device may be there: not yet refused
  SDL_AudioDeviceID device_ = 0;  // the open device, 0 while closed
  uint64_t quietSinceMs_ = 0;     // when settle() last found something playing, or the last play
  SoundMixer mixer_;
  // Each sound in the mixing format once first played; nullptr for a name that has no playable sound.
  std::unordered_map<std::string, std::unique_ptr<MixSamples>> mixed_;
};

}  // namespace bg
