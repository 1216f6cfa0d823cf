/*
 * Turns a sound name into a .wav path and, instead of playing it, reports an event when that file
 * exists. Each player looks a name up on disk at most once and remembers either answer, so a file
 * added or removed later goes unnoticed.
 */
#include "platform/system/sound.h"

#include <filesystem>
#include <system_error>

#include "platform/system/quoted.h"

namespace bg {
namespace {

// Longer names are not asset names; the limit also keeps log lines short.
constexpr size_t kMaxNameLength = 64;

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string soundFile(const std::string& soundDir, std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return {};
  // With no dot or separator let through, a name cannot lead out of soundDir.
  for (char c : name)
    if (!isNameChar(c)) return {};
  return (std::filesystem::path(soundDir) / (std::string(name) + ".wav")).string();
}

RecordingSoundPlayer::RecordingSoundPlayer(std::string soundDir, EventFn events, LogFn log)
    : dir_(std::move(soundDir)), events_(std::move(events)), log_(std::move(log)) {}

bool RecordingSoundPlayer::exists(const std::string& name) {
  if (known_.count(name)) return true;
  if (missing_.count(name)) return false;
  std::string file = soundFile(dir_, name);
  std::error_code ec;
  if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
    known_.insert(name);
    return true;
  }
  // An empty path from soundFile lands here too, so a refused name is also logged just once.
  missing_.insert(name);
  if (log_) log_("sound " + quotedForLog(name) + " not found in " + dir_);
  return false;
}

bool RecordingSoundPlayer::play(std::string_view name) {
  std::string key(name);
  if (!exists(key)) return false;
  if (events_) events_({{"event", "sound"}, {"name", key}});
  return true;
}

}  // namespace bg
