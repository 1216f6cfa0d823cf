#pragma once
// Whether a sound asset can be heard: checked when the assets load, so a file that does not decode stops the
// start instead of staying silent when it is first played.
#include <string>

namespace bg {

/// Why the sound file at `path` cannot be played (missing, not a regular file, too large, or not a WAV file
/// that decodes), or "" when it can.
std::string soundFileFault(const std::string& path);

}  // namespace bg
