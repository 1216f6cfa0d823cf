#pragma once
// Sound effects found by name in the asset folder (NAME.wav). One interface, mixed by our own mixer on SDL's
// audio device in the window (sdl_sound.h) and recorded as driver events in headless mode
// (RecordingSoundPlayer).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/events.h"
#include "platform/core/log.h"

namespace bg {

/// Plays sound assets by name; several may sound at once.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  /// Starts the sound asset `name` once from its beginning, over any still playing. False when it did
  /// not start: an unknown name is logged the first time it is asked for, a missing device once in all.
  virtual bool play(std::string_view name) = 0;
  /// Stops every sound playing now.
  virtual void stopAll() = 0;
  /// When settle() wants to run next (milliseconds of SDL_GetTicks64), or nullopt when it has nothing to do.
  virtual std::optional<uint64_t> settleDueMs() const { return std::nullopt; }
  /// Lets the player release what it holds while silent (the window's loop calls it after each turn).
  virtual void settle(uint64_t /*nowMs*/) {}
};

/// File of the sound asset `name` inside `soundDir`, or empty when `name` is not a plain asset name
/// (letters, digits, '_' and '-' only), so no name can reach outside the folder.
std::string soundFile(const std::string& soundDir, std::string_view name);

/// Headless player: each play of an existing asset writes {"event":"sound","name":NAME}. It checks the
/// files as the window does, so a script sees the same sounds start that a player would hear.
class RecordingSoundPlayer final : public SoundPlayer {
 public:
  /// `soundDir` holds the NAME.wav files (assets/sounds).
  RecordingSoundPlayer(std::string soundDir, EventFn events, LogFn log);

  bool play(std::string_view name) override;
  void stopAll() override { ++stops_; }

  /// How many times stopAll ran; stopping is not a driver event, the game's tests read it here.
  size_t stopCount() const { return stops_; }

 private:
  bool exists(const std::string& name);

  std::string dir_;
  EventFn events_;
  LogFn log_;
  std::set<std::string, std::less<>> known_;    // names whose file was found
  std::set<std::string, std::less<>> missing_;  // names already reported as missing
  size_t stops_ = 0;
};

}  // namespace bg
